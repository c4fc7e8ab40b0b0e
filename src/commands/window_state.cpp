// Window state and appearance: showing, hiding, closing, minimising, the taskbar button, title,
// border, transparency, dragging, pinning into the desktop and reloading the movie. None replies.
#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/window_access.h"
#include "host/movie_form.h"
#include "forms/application.h"
#include "seam/platform.h"

namespace gk {
namespace {

NativeWindows& Native() { return CurrentPlatform().Windows(); }

void AddExStyle(HWND window, std::uint32_t flags) {
  Native().SetWindowLong(
      window, GWL_EXSTYLE,
      static_cast<std::int32_t>(static_cast<std::uint32_t>(Native().GetWindowLong(window, GWL_EXSTYLE)) | flags));
}

void RemoveExStyle(HWND window, std::uint32_t flags) {
  Native().SetWindowLong(
      window, GWL_EXSTYLE,
      static_cast<std::int32_t>(static_cast<std::uint32_t>(Native().GetWindowLong(window, GWL_EXSTYLE)) & ~flags));
}

std::optional<Reply> SetState(TXML& bridge, TWindowState state) {
  if (TForm* form = OwnForm(bridge)) form->SetWindowState(state);
  return std::nullopt;
}

// The new movie loads later, from the GUI loop, so the call asking for it returns first.
std::optional<Reply> PostReload(const Arguments& args, TForm* form) {
  std::string path = args.Text(0);
  if (form) PostMessage(form->Handle(), WM_RELOADMOVIE, 0, std::move(path));
  return std::nullopt;
}

}  // namespace

std::optional<Reply> DoShow(TXML& bridge, const Arguments&) {
  if (TForm* form = OwnForm(bridge)) ShowSteps(*form);
  return std::nullopt;
}

std::optional<Reply> DoMainShow(TXML&, const Arguments&) {
  TheMainForm().Show();
  return std::nullopt;
}

std::optional<Reply> DoHide(TXML& bridge, const Arguments&) {
  if (TForm* form = OwnForm(bridge)) form->Hide();
  return std::nullopt;
}

std::optional<Reply> DoMainHide(TXML&, const Arguments&) {
  TheMainForm().Hide();
  return std::nullopt;
}

std::optional<Reply> DoClose(TXML& bridge, const Arguments&) {
  TForm* form = OwnForm(bridge);
  if (!form) return std::nullopt;
  bridge.FFlash->Stop();
  form->Close();
  return std::nullopt;
}

std::optional<Reply> DoMainClose(TXML&, const Arguments&) {
  TMainForm& main = TheMainForm();
  main.flash->Stop();
  main.Close();
  return std::nullopt;
}

std::optional<Reply> DoMinimize(TXML& bridge, const Arguments&) { return SetState(bridge, TWindowState::wsMinimized); }
std::optional<Reply> DoMaximize(TXML& bridge, const Arguments&) { return SetState(bridge, TWindowState::wsMaximized); }
std::optional<Reply> DoRestore(TXML& bridge, const Arguments&) { return SetState(bridge, TWindowState::wsNormal); }

// Neither branch clears the other's flag: WS_EX_APPWINDOW wins while the window is visible.
std::optional<Reply> DoShowOnTaskBar(TXML&, const Arguments& args) {
  bool show = args.Bool(0);
  HWND app = Application().Handle();
  AddExStyle(app, show ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);
  Native().ShowWindow(app, show ? SW_SHOW : SW_HIDE);
  return std::nullopt;
}

std::optional<Reply> DoSetTitle(TXML& bridge, const Arguments& args) {
  if (TForm* form = OwnForm(bridge)) form->SetCaption(args.Text(0));
  return std::nullopt;
}

std::optional<Reply> DoSetBorder(TXML& bridge, const Arguments& args) {
  if (TForm* form = OwnForm(bridge))
    form->SetBorderStyle(args.Bool(0) ? TBorderStyle::bsSizeable : TBorderStyle::bsNone);
  return std::nullopt;
}

std::optional<Reply> DoSetTransparent(TXML& bridge, const Arguments& args) {
  bridge.FFlash->SetMakeParentTransparent(args.Bool(0));
  return std::nullopt;
}

std::optional<Reply> DoSetDragEnable(TXML& bridge, const Arguments& args) {
  bridge.FDragEnabled = args.Bool(0);
  return std::nullopt;
}

std::optional<Reply> DoSetPluginDesktop(TXML& bridge, const Arguments& args) {
  TForm* form = OwnForm(bridge);
  if (!form) return std::nullopt;
  if (args.Bool(0)) {
    HWND desktop = Native().FindWindow("Progman", "");
    bridge.FFlash->SetMakeParentTransparent(true);
    AddExStyle(form->Handle(), WS_EX_LAYERED);
    Native().SetParent(form->Handle(), desktop);
    Native().SetWindowPos(form->Handle(), HWND_BOTTOM, 0, 0, 0, 0, kInPlace);
  } else {
    // The first change of the framework's parent window gives the window a new handle.
    form->SetParentWindow(Native().GetDesktopWindow());
    RemoveExStyle(form->Handle(), WS_EX_LAYERED);
    bridge.FFlash->SetMakeParentTransparent(true);
    Native().SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
  }
  Native().RedrawWindow(form->Handle(), kFullRedraw);
  ShowSteps(*form);
  return std::nullopt;
}

std::optional<Reply> DoReLoad(TXML& bridge, const Arguments& args) { return PostReload(args, OwnForm(bridge)); }
std::optional<Reply> DoMainReLoad(TXML&, const Arguments& args) { return PostReload(args, &TheMainForm()); }

}  // namespace gk
