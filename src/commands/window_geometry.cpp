// Window geometry: size and position of the own window and of the main window, and the size of
// the screen and of the work area. Numbers are read before anything changes.
#include <algorithm>
#include <cstdint>

#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/window_access.h"
#include "seam/platform.h"
#include "seam/system_metrics.h"
#include "util/numbers.h"

namespace gk {

// The player control first, then the client area: each is a resize of its own, so an auto-sized
// window follows its control and a filled window decides its control's final size.
std::optional<Reply> DoSetSize(TXML& bridge, const Arguments& args) {
  std::int32_t width = FloorNumberOr(args.Text(0), 100);
  std::int32_t height = FloorNumberOr(args.Text(1), 100);
  TForm* form = OwnForm(bridge);
  if (!form) return std::nullopt;
  bridge.FFlash->SetWidth(width);
  bridge.FFlash->SetHeight(height);
  form->SetClientWidth(width);
  form->SetClientHeight(height);
  return std::nullopt;
}

namespace {

int Saturate32(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

std::optional<Reply> MoveTo(const Arguments& args, TForm* form) {
  std::int32_t left = FloorNumberOr(args.Text(0), 0);
  std::int32_t top = FloorNumberOr(args.Text(1), 0);
  if (!form) return std::nullopt;
  form->SetLeft(left);
  form->SetTop(top);
  return std::nullopt;
}

// Moves the own window by a step along one axis; dx and dy say which way.
std::optional<Reply> Step(TXML& bridge, const Arguments& args, int dx, int dy) {
  std::int32_t step = FloorNumberOr(args.Text(0), 1);
  TForm* form = OwnForm(bridge);
  if (!form) return std::nullopt;
  // Summed wide: a step near the end of the 32-bit range must not overflow.
  if (dx) form->SetLeft(Saturate32(std::int64_t{form->Left()} + std::int64_t{dx} * step));
  if (dy) form->SetTop(Saturate32(std::int64_t{form->Top()} + std::int64_t{dy} * step));
  return std::nullopt;
}

std::optional<Reply> ValueOf(TForm* form, int (TForm::*value)()) {
  if (!form) return std::nullopt;
  return EncodeNumber((form->*value)());
}

}  // namespace

std::optional<Reply> DoMoveTo(TXML& bridge, const Arguments& args) { return MoveTo(args, OwnForm(bridge)); }
std::optional<Reply> DoMainMoveTo(TXML&, const Arguments& args) { return MoveTo(args, &TheMainForm()); }
std::optional<Reply> DoMoveLeft(TXML& bridge, const Arguments& args) { return Step(bridge, args, -1, 0); }
std::optional<Reply> DoMoveRight(TXML& bridge, const Arguments& args) { return Step(bridge, args, 1, 0); }
std::optional<Reply> DoMoveUp(TXML& bridge, const Arguments& args) { return Step(bridge, args, 0, -1); }
std::optional<Reply> DoMoveDown(TXML& bridge, const Arguments& args) { return Step(bridge, args, 0, 1); }

std::optional<Reply> DoGetLeft(TXML& bridge, const Arguments&) { return ValueOf(OwnForm(bridge), &TForm::Left); }
std::optional<Reply> DoGetTop(TXML& bridge, const Arguments&) { return ValueOf(OwnForm(bridge), &TForm::Top); }
std::optional<Reply> DoGetWidth(TXML& bridge, const Arguments&) { return ValueOf(OwnForm(bridge), &TForm::Width); }
std::optional<Reply> DoGetHeight(TXML& bridge, const Arguments&) { return ValueOf(OwnForm(bridge), &TForm::Height); }
std::optional<Reply> DoGetMainLeft(TXML&, const Arguments&) { return ValueOf(&TheMainForm(), &TForm::Left); }
std::optional<Reply> DoGetMainTop(TXML&, const Arguments&) { return ValueOf(&TheMainForm(), &TForm::Top); }
std::optional<Reply> DoGetMainWidth(TXML&, const Arguments&) { return ValueOf(&TheMainForm(), &TForm::Width); }
std::optional<Reply> DoGetMainHeight(TXML&, const Arguments&) { return ValueOf(&TheMainForm(), &TForm::Height); }

std::optional<Reply> DoGetScreenWidth(TXML&, const Arguments&) {
  return EncodeNumber(CurrentPlatform().Metrics().GetSystemMetrics(SM_CXSCREEN));
}
std::optional<Reply> DoGetScreenHeight(TXML&, const Arguments&) {
  return EncodeNumber(CurrentPlatform().Metrics().GetSystemMetrics(SM_CYSCREEN));
}
std::optional<Reply> DoGetWorkWidth(TXML&, const Arguments&) {
  return EncodeNumber(CurrentPlatform().Metrics().GetWorkArea().Width());
}
std::optional<Reply> DoGetWorkHeight(TXML&, const Arguments&) {
  return EncodeNumber(CurrentPlatform().Metrics().GetWorkArea().Height());
}

}  // namespace gk
