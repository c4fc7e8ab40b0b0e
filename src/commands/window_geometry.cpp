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
std::optional<Reply> DoSetSize(CommandContext& context, const Arguments& args) {
  std::int32_t width = FloorNumberOr(args.Text(0), 100);
  std::int32_t height = FloorNumberOr(args.Text(1), 100);
  TXML& bridge = context.bridge;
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
std::optional<Reply> Step(const CommandContext& context, const Arguments& args, int dx, int dy) {
  std::int32_t step = FloorNumberOr(args.Text(0), 1);
  TForm* form = OwnForm(context.bridge);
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

std::optional<Reply> DoMoveTo(CommandContext& context, const Arguments& args) {
  return MoveTo(args, OwnForm(context.bridge));
}
std::optional<Reply> DoMainMoveTo(CommandContext& context, const Arguments& args) {
  return MoveTo(args, &TheMainForm(context));
}
std::optional<Reply> DoMoveLeft(CommandContext& context, const Arguments& args) { return Step(context, args, -1, 0); }
std::optional<Reply> DoMoveRight(CommandContext& context, const Arguments& args) { return Step(context, args, 1, 0); }
std::optional<Reply> DoMoveUp(CommandContext& context, const Arguments& args) { return Step(context, args, 0, -1); }
std::optional<Reply> DoMoveDown(CommandContext& context, const Arguments& args) { return Step(context, args, 0, 1); }

std::optional<Reply> DoGetLeft(CommandContext& context, const Arguments&) {
  return ValueOf(OwnForm(context.bridge), &TForm::Left);
}
std::optional<Reply> DoGetTop(CommandContext& context, const Arguments&) {
  return ValueOf(OwnForm(context.bridge), &TForm::Top);
}
std::optional<Reply> DoGetWidth(CommandContext& context, const Arguments&) {
  return ValueOf(OwnForm(context.bridge), &TForm::Width);
}
std::optional<Reply> DoGetHeight(CommandContext& context, const Arguments&) {
  return ValueOf(OwnForm(context.bridge), &TForm::Height);
}
std::optional<Reply> DoGetMainLeft(CommandContext& context, const Arguments&) {
  return ValueOf(&TheMainForm(context), &TForm::Left);
}
std::optional<Reply> DoGetMainTop(CommandContext& context, const Arguments&) {
  return ValueOf(&TheMainForm(context), &TForm::Top);
}
std::optional<Reply> DoGetMainWidth(CommandContext& context, const Arguments&) {
  return ValueOf(&TheMainForm(context), &TForm::Width);
}
std::optional<Reply> DoGetMainHeight(CommandContext& context, const Arguments&) {
  return ValueOf(&TheMainForm(context), &TForm::Height);
}

std::optional<Reply> DoGetScreenWidth(CommandContext& context, const Arguments&) {
  return EncodeNumber(context.platform.Metrics().GetSystemMetrics(SM_CXSCREEN));
}
std::optional<Reply> DoGetScreenHeight(CommandContext& context, const Arguments&) {
  return EncodeNumber(context.platform.Metrics().GetSystemMetrics(SM_CYSCREEN));
}
std::optional<Reply> DoGetWorkWidth(CommandContext& context, const Arguments&) {
  return EncodeNumber(context.platform.Metrics().GetWorkArea().Width());
}
std::optional<Reply> DoGetWorkHeight(CommandContext& context, const Arguments&) {
  return EncodeNumber(context.platform.Metrics().GetWorkArea().Height());
}

}  // namespace gk
