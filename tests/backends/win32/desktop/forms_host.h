#pragma once
// The real forms on the Windows desktop: a host context whose platform is the test's desktop.
#include "desktop_test_support.h"
#include "forms/application.h"
#include "forms/form.h"
#include "seam/platform.h"
#include "util/host_context.h"

namespace gk::test {
using namespace win32;  // the backend under test

// The desktop as the forms reach it.
class DesktopPlatform : public Platform {
 public:
  explicit DesktopPlatform(Win32Desktop& desktop) : FDesktop(desktop) {}
  std::unique_ptr<PlayerBackend> CreatePlayer() override { return nullptr; }
  NativeWindows& Windows() override { return FDesktop; }
  std::unique_ptr<TrayIconBackend> CreateTrayIcon() override { return FDesktop.CreateTrayIcon(); }
  PopupMenus& Menus() override { return FDesktop; }
  GlobalHotkeys& Hotkeys() override { return FDesktop; }
  SystemMetrics& Metrics() override { return FDesktop; }

 private:
  Win32Desktop& FDesktop;
};

class FormsHost : public HostContext {
 public:
  explicit FormsHost(gk::Platform& platform) : HostContext("C:/", {}) {
    FPlatform = &platform;
    FApplication = &FApp;
  }
  ~FormsHost() { FApp.DestroyForms(); }

 private:
  TApplication FApp;
};

// A desktop test with the forms running on its desktop.
class FormsTest : public DesktopTest {
 protected:
  DesktopPlatform FPlatform{*FDesktop};
  FormsHost FHost{FPlatform};
};

}  // namespace gk::test
