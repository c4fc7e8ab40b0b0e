// Window state and appearance: showing, hiding, closing, minimising, the taskbar button, title,
// border, transparency, dragging, pinning into the desktop and reloading the movie. None replies.
#include "bridge/txml.h"
#include "commands/handlers.h"
#include "commands/window_access.h"
#include "forms/application.h"
#include "host/host.h"
#include "host/movie_form.h"
#include "seam/platform.h"

namespace gk {
namespace {

// Reads the current extended style and ORs the flags in, so bits set earlier survive; adding a
// flag that is already there changes nothing.
void AddExStyle(NativeWindows& windows, HWND window, std::uint32_t flags) {
  windows.SetWindowLong(
      window, GWL_EXSTYLE,
      static_cast<std::int32_t>(static_cast<std::uint32_t>(windows.GetWindowLong(window, GWL_EXSTYLE)) | flags));
}

// The counterpart of AddExStyle: the inverted mask clears just these flags and keeps the other
// bits.
void RemoveExStyle(NativeWindows& windows, HWND window, std::uint32_t flags) {
  windows.SetWindowLong(
      window, GWL_EXSTYLE,
      static_cast<std::int32_t>(static_cast<std::uint32_t>(windows.GetWindowLong(window, GWL_EXSTYLE)) & ~flags));
}

// With no own form the command is dropped. A form already in the requested state ignores the call,
// because SetWindowState returns early when nothing changes.
std::optional<Reply> SetState(const CommandContext& context, TWindowState state) {
  if (TForm* form = OwnForm(context.bridge)) form->SetWindowState(state);
  return std::nullopt;
}

// The new movie loads later, from the GUI loop, so the call asking for it returns first.
std::optional<Reply> PostReload(const Arguments& args, TForm* form) {
  std::string path = args.Text(0);
  // The message carries its own copy of the path, so it does not depend on the arguments once the
  // command has returned. PostMessage looks the form up again on delivery, so a form destroyed in
  // between gets nothing.
  if (form) PostMessage(form->Handle(), WM_RELOADMOVIE, 0, std::move(path));
  return std::nullopt;
}

}  // namespace

std::optional<Reply> DoShow(CommandContext& context, const Arguments&) {
  if (TForm* form = OwnForm(context.bridge)) ShowSteps(context, *form);
  return std::nullopt;
}

// Unlike DoShow this is a plain Show: the main window is neither moved into the topmost band nor
// explicitly redrawn here.
std::optional<Reply> DoMainShow(CommandContext& context, const Arguments&) {
  TheMainForm(context).Show();
  return std::nullopt;
}

std::optional<Reply> DoHide(CommandContext& context, const Arguments&) {
  if (TForm* form = OwnForm(context.bridge)) form->Hide();
  return std::nullopt;
}

std::optional<Reply> DoMainHide(CommandContext& context, const Arguments&) {
  TheMainForm(context).Hide();
  return std::nullopt;
}

std::optional<Reply> DoClose(CommandContext& context, const Arguments&) {
  TForm* form = OwnForm(context.bridge);
  if (!form) return std::nullopt;
  // OwnForm found a form, which it can do only through a set FFlash, so the pointer is valid here.
  // The player stops before Close, which for the main form ends the message loop and for another
  // lets FormClose choose between hiding, minimising, releasing or staying open.
  context.bridge.FFlash->Stop();
  form->Close();
  return std::nullopt;
}

std::optional<Reply> DoMainClose(CommandContext& context, const Arguments&) {
  TMainForm& main = TheMainForm(context);
  // Stops the main form's own player, which need not be the one of the bridge that received the
  // command.
  main.flash->Stop();
  main.Close();
  return std::nullopt;
}

std::optional<Reply> DoMinimize(CommandContext& context, const Arguments&) {
  return SetState(context, TWindowState::wsMinimized);
}
std::optional<Reply> DoMaximize(CommandContext& context, const Arguments&) {
  return SetState(context, TWindowState::wsMaximized);
}
// Leaving the minimised or maximised state shows a visible window with SW_RESTORE.
std::optional<Reply> DoRestore(CommandContext& context, const Arguments&) {
  return SetState(context, TWindowState::wsNormal);
}

// Neither branch clears the other's flag: WS_EX_APPWINDOW wins while the window is visible.
std::optional<Reply> DoShowOnTaskBar(CommandContext& context, const Arguments& args) {
  bool show = args.Bool(0);
  NativeWindows& windows = context.platform.Windows();
  // The taskbar button belongs to the application window that owns the forms, so its style and
  // visibility change here and the own form is left alone. The style is set before ShowWindow so
  // that it is in place when the window appears.
  HWND app = context.host.Application().Handle();
  AddExStyle(windows, app, show ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);
  windows.ShowWindow(app, show ? SW_SHOW : SW_HIDE);
  return std::nullopt;
}

std::optional<Reply> DoSetTitle(CommandContext& context, const Arguments& args) {
  if (TForm* form = OwnForm(context.bridge)) form->SetCaption(args.Text(0));
  return std::nullopt;
}

std::optional<Reply> DoSetBorder(CommandContext& context, const Arguments& args) {
  // A real change of border destroys the native window and makes a new one, so a handle read
  // earlier must not be used afterwards. Setting the border the form already has does nothing.
  if (TForm* form = OwnForm(context.bridge))
    form->SetBorderStyle(args.Bool(0) ? TBorderStyle::bsSizeable : TBorderStyle::bsNone);
  return std::nullopt;
}

std::optional<Reply> DoSetTransparent(CommandContext& context, const Arguments& args) {
  context.bridge.FFlash->SetMakeParentTransparent(args.Bool(0));
  return std::nullopt;
}

std::optional<Reply> DoSetDragEnable(CommandContext& context, const Arguments& args) {
  context.bridge.FDragEnabled = args.Bool(0);
  return std::nullopt;
}

std::optional<Reply> DoSetPluginDesktop(CommandContext& context, const Arguments& args) {
  TForm* form = OwnForm(context.bridge);
  if (!form) return std::nullopt;
  NativeWindows& windows = context.platform.Windows();
  // Binding the reference relies on the check above: a form was found, so FFlash is not null.
  TTransparentFlashPlayerControl& flash = *context.bridge.FFlash;
  if (args.Bool(0)) {
    HWND desktop = windows.FindWindow("Progman", "");
    flash.SetMakeParentTransparent(true);
    AddExStyle(windows, form->Handle(), WS_EX_LAYERED);
    windows.SetParent(form->Handle(), desktop);
    windows.SetWindowPos(form->Handle(), HWND_BOTTOM, 0, 0, 0, 0, kInPlace);
  } else {
    // The first change of the framework's parent window gives the window a new handle.
    form->SetParentWindow(windows.GetDesktopWindow());
    // Handle() is asked again here and below instead of being kept in a local, because a value
    // read before SetParentWindow could name the destroyed window.
    RemoveExStyle(windows, form->Handle(), WS_EX_LAYERED);
    flash.SetMakeParentTransparent(true);
    windows.SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
  }
  windows.RedrawWindow(form->Handle(), kFullRedraw);
  ShowSteps(context, *form);
  return std::nullopt;
}

std::optional<Reply> DoReLoad(CommandContext& context, const Arguments& args) {
  return PostReload(args, OwnForm(context.bridge));
}
std::optional<Reply> DoMainReLoad(CommandContext& context, const Arguments& args) {
  return PostReload(args, &TheMainForm(context));
}

}  // namespace gk
