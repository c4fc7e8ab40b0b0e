/*
 * Keeps the application window, the forms it owns and the lookup from native handles to forms. A
 * form enters through AddForm and leaves through DestroyForm or DestroyForms, which both take it
 * off the list before destroying it. The window is made when Handle is first called.
 */
#include "forms/application.h"

#include <algorithm>

#include "forms/form.h"
#include "seam/platform.h"
#include "util/host_context.h"

namespace gk {
TApplication& Application() { return HostContext::Current().Application(); }

TApplication::~TApplication() { DestroyForms(); }

TForm* TApplication::FindForm(HWND window) const {
  auto it = FByHandle.find(window);
  return it == FByHandle.end() ? nullptr : it->second;
}

HWND TApplication::Handle() {
  if (FHandle == 0) {
    NativeWindows& windows = CurrentPlatform().Windows();
    CreateParams params;
    params.ClassName = "TApplication";
    params.Caption = FTitle;
    params.Style = WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX;
    int cx = CurrentPlatform().Windows().GetWindowRect(windows.GetDesktopWindow()).Width() / 2;
    int cy = CurrentPlatform().Windows().GetWindowRect(windows.GetDesktopWindow()).Height() / 2;
    // Half the desktop's size gives an empty rectangle at its centre: 1920 by 1080 yields left and
    // right 960, top and bottom 540.
    params.Bounds = {cx, cy, cx, cy};
    FHandle = windows.CreateWindowEx(params, nullptr);
  }
  return FHandle;
}

void TApplication::SetTitle(const std::string& title) {
  FTitle = title;
  CurrentPlatform().Windows().SetWindowText(Handle(), title);
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (!FMainForm) FMainForm = form.get();
  FForms.push_back(std::move(form));
}

void TApplication::DestroyForm(TForm& form) {
  auto it = std::find_if(FForms.begin(), FForms.end(), [&form](const auto& f) { return f.get() == &form; });
  if (it == FForms.end()) return;
  // Taken out of the list first, because destroying a form may run the GUI loop, and code run from
  // there must not find it or disturb the iterator.
  std::unique_ptr<TForm> gone = std::move(*it);
  FForms.erase(it);
  if (gone.get() == FMainForm) FMainForm = nullptr;
  TForm::Destroy(std::move(gone));
}

void TApplication::ShowMainForm() {
  if (FMainForm) FMainForm->Show();
}

void TApplication::DestroyForms() {
  // Looks at the list afresh on each round, so changes made while a form is being destroyed do no
  // harm.
  while (!FForms.empty()) {
    std::unique_ptr<TForm> last = std::move(FForms.back());
    FForms.pop_back();
    if (last.get() == FMainForm) FMainForm = nullptr;
    TForm::Destroy(std::move(last));
  }
  FMainForm = nullptr;
  // The window goes after the forms, since Windows destroys owned windows together with their
  // owner.
  if (FHandle != 0) {
    CurrentPlatform().Windows().DestroyWindow(FHandle);
    FHandle = 0;
  }
}

void TApplication::HandleException(const std::exception& error) {
  CurrentPlatform().ShowMessageBox(error.what(), FTitle);
}

void TApplication::HandleException(std::exception_ptr error) {
  try {
    // Rethrowing is the way to get at the type behind an exception_ptr; anything not derived from
    // std::exception has no text to show.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    CurrentPlatform().ShowMessageBox("unknown error", FTitle);
  }
}

}  // namespace gk
