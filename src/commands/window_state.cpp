// Window state and appearance: showing, hiding, closing, minimising, the taskbar button, title,
// border, transparency, dragging, pinning into the desktop and reloading the movie. None replies.
#include "bridge/txml.h"
#include "commands/window_access.h"
#include "host/movie_form.h"
#include "forms/application.h"
#include "seam/platform.h"

namespace gk {
namespace {

NativeWindows& Native() { return CurrentPlatform().Windows(); }

void AddExStyle(HWND window, std::uint32_t flags) {
  Native().SetWindowLong(window, GWL_EXSTYLE,
                         static_cast<std::int32_t>(static_cast<std::uint32_t>(Native().GetWindowLong(window, GWL_EXSTYLE)) | flags));
}

void RemoveExStyle(HWND window, std::uint32_t flags) {
  Native().SetWindowLong(window, GWL_EXSTYLE,
                         static_cast<std::int32_t>(static_cast<std::uint32_t>(Native().GetWindowLong(window, GWL_EXSTYLE)) & ~flags));
}

void SetState(TXML& bridge, TWindowState state) {
  if (TForm* form = OwnForm(bridge)) form->SetWindowState(state);
}

// The new movie loads later, from the GUI loop, so the call asking for it returns first.
void PostReload(TXML& bridge, TForm* form) {
  if (bridge.ArgCount() != 1) return;
  std::string path = bridge.ReadArgText(0);
  if (form) PostMessage(form->Handle(), WM_RELOADMOVIE, 0, std::move(path));
}

}  // namespace

void TXML::DoShow() {
  if (TForm* form = OwnForm(*this)) ShowSteps(*form);
}

void TXML::DoMainShow() { TheMainForm().Show(); }

void TXML::DoHide() {
  if (TForm* form = OwnForm(*this)) form->Hide();
}

void TXML::DoMainHide() { TheMainForm().Hide(); }

void TXML::DoClose() {
  TForm* form = OwnForm(*this);
  if (!form) return;
  FFlash->Stop();
  form->Close();
}

void TXML::DoMainClose() {
  TMainForm& main = TheMainForm();
  main.flash->Stop();
  main.Close();
}

void TXML::DoMinimize() { SetState(*this, TWindowState::wsMinimized); }
void TXML::DoMaximize() { SetState(*this, TWindowState::wsMaximized); }
void TXML::DoRestore() { SetState(*this, TWindowState::wsNormal); }

// Neither branch clears the other's flag: WS_EX_APPWINDOW wins while the window is visible.
void TXML::DoShowOnTaskBar() {
  if (ArgCount() != 1) return;
  bool show = ReadArgBool(0);
  HWND app = Application().Handle();
  AddExStyle(app, show ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW);
  Native().ShowWindow(app, show ? SW_SHOW : SW_HIDE);
}

void TXML::DoSetTitle() {
  TForm* form = OwnForm(*this);
  if (!form || ArgCount() != 1) return;
  form->SetCaption(ReadArgText(0));
}

void TXML::DoSetBorder() {
  TForm* form = OwnForm(*this);
  if (!form || ArgCount() != 1) return;
  form->SetBorderStyle(ReadArgBool(0) ? TBorderStyle::bsSizeable : TBorderStyle::bsNone);
}

void TXML::DoSetTransparent() {
  if (ArgCount() != 1) return;
  FFlash->SetMakeParentTransparent(ReadArgBool(0));
}

void TXML::DoSetDragEnable() {
  if (ArgCount() != 1) return;
  FDragEnabled = ReadArgBool(0);
}

void TXML::DoSetPluginDesktop() {
  TForm* form = OwnForm(*this);
  if (!form || ArgCount() != 1) return;
  if (ReadArgBool(0)) {
    HWND desktop = Native().FindWindow("Progman", "");
    FFlash->SetMakeParentTransparent(true);
    AddExStyle(form->Handle(), WS_EX_LAYERED);
    Native().SetParent(form->Handle(), desktop);
    Native().SetWindowPos(form->Handle(), HWND_BOTTOM, 0, 0, 0, 0, kInPlace);
  } else {
    // The first change of the framework's parent window gives the window a new handle.
    form->SetParentWindow(Native().GetDesktopWindow());
    RemoveExStyle(form->Handle(), WS_EX_LAYERED);
    FFlash->SetMakeParentTransparent(true);
    Native().SetWindowPos(form->Handle(), HWND_TOPMOST, 0, 0, 0, 0, kInPlace);
  }
  Native().RedrawWindow(form->Handle(), kFullRedraw);
  ShowSteps(*form);
}

void TXML::DoReLoad() { PostReload(*this, OwnForm(*this)); }
void TXML::DoMainReLoad() { PostReload(*this, &TheMainForm()); }

}  // namespace gk
