// Window geometry: size and position of the own window and of the main window, and the size of
// the screen and of the work area. Numbers are read before anything changes.
#include <algorithm>
#include <cstdint>

#include "bridge/txml.h"
#include "commands/window_access.h"
#include "seam/platform.h"
#include "seam/system_metrics.h"

namespace gk {

// The player control first, then the client area: each is a resize of its own, so an auto-sized
// window follows its control and a filled window decides its control's final size.
void TXML::DoSetSize() {
  if (ArgCount() != 2) return;
  std::int32_t width = ReadArgNumber(0, 100);
  std::int32_t height = ReadArgNumber(1, 100);
  TForm* form = OwnForm(*this);
  if (!form) return;
  FFlash->SetWidth(width);
  FFlash->SetHeight(height);
  form->SetClientWidth(width);
  form->SetClientHeight(height);
}

namespace {

int Saturate32(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void MoveTo(TXML& bridge, TForm* form) {
  if (bridge.ArgCount() != 2) return;
  std::int32_t left = bridge.ReadArgNumber(0, 0);
  std::int32_t top = bridge.ReadArgNumber(1, 0);
  if (!form) return;
  form->SetLeft(left);
  form->SetTop(top);
}

// Moves the own window by a step along one axis; dx and dy say which way.
void Step(TXML& bridge, int dx, int dy) {
  if (bridge.ArgCount() != 1) return;
  std::int32_t step = bridge.ReadArgNumber(0, 1);
  TForm* form = OwnForm(bridge);
  if (!form) return;
  // Summed wide: a step near the end of the 32-bit range must not overflow.
  if (dx) form->SetLeft(Saturate32(std::int64_t{form->Left()} + std::int64_t{dx} * step));
  if (dy) form->SetTop(Saturate32(std::int64_t{form->Top()} + std::int64_t{dy} * step));
}

void ReplyOf(TXML& bridge, TForm* form, int (TForm::*value)()) {
  if (form) bridge.ReplyNumber((form->*value)());
}

}  // namespace

void TXML::DoMoveTo() { MoveTo(*this, OwnForm(*this)); }
void TXML::DoMainMoveTo() { MoveTo(*this, &TheMainForm()); }
void TXML::DoMoveLeft() { Step(*this, -1, 0); }
void TXML::DoMoveRight() { Step(*this, 1, 0); }
void TXML::DoMoveUp() { Step(*this, 0, -1); }
void TXML::DoMoveDown() { Step(*this, 0, 1); }

void TXML::DoGetLeft() { ReplyOf(*this, OwnForm(*this), &TForm::Left); }
void TXML::DoGetTop() { ReplyOf(*this, OwnForm(*this), &TForm::Top); }
void TXML::DoGetWidth() { ReplyOf(*this, OwnForm(*this), &TForm::Width); }
void TXML::DoGetHeight() { ReplyOf(*this, OwnForm(*this), &TForm::Height); }
void TXML::DoGetMainLeft() { ReplyOf(*this, &TheMainForm(), &TForm::Left); }
void TXML::DoGetMainTop() { ReplyOf(*this, &TheMainForm(), &TForm::Top); }
void TXML::DoGetMainWidth() { ReplyOf(*this, &TheMainForm(), &TForm::Width); }
void TXML::DoGetMainHeight() { ReplyOf(*this, &TheMainForm(), &TForm::Height); }

void TXML::DoGetScreenWidth() { ReplyNumber(CurrentPlatform().Metrics().GetSystemMetrics(SM_CXSCREEN)); }
void TXML::DoGetScreenHeight() { ReplyNumber(CurrentPlatform().Metrics().GetSystemMetrics(SM_CYSCREEN)); }
void TXML::DoGetWorkWidth() { ReplyNumber(CurrentPlatform().Metrics().GetWorkArea().Width()); }
void TXML::DoGetWorkHeight() { ReplyNumber(CurrentPlatform().Metrics().GetWorkArea().Height()); }

}  // namespace gk
