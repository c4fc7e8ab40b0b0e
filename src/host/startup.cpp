#include "host/startup.h"

#include <memory>

#include "host/flash_loader.h"
#include "host/hotkey_form.h"
#include "host/main_form.h"
#include "forms/application.h"
#include "seam/platform.h"

namespace gk {

void OpenExecutablePack() { FlashLoader = std::make_unique<TFlashLoader>(); }

void StartHost() {
  // The units' initialisation: the pack reader first (it may hand the platform a player library).
  if (!FlashLoader) OpenExecutablePack();
  NativeWindows& windows = CurrentPlatform().Windows();
  HWND app = Application().Handle();
  windows.ShowWindow(app, SW_HIDE);
  windows.SetWindowLong(app, GWL_EXSTYLE, windows.GetWindowLong(app, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  Application().Initialize();
  Application().SetTitle("zorb");

  auto main = std::make_unique<TMainForm>();
  MainForm = main.get();
  main->Handle();
  Application().AddForm(std::move(main));

  auto hotkey = std::make_unique<THotkeyForm>();
  HotkeyForm = hotkey.get();
  Application().AddForm(std::move(hotkey));

  Application().ShowMainForm();
}

void StopHost() { Application().DestroyForms(); }

}  // namespace gk
