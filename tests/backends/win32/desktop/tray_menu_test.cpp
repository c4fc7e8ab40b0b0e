// The tray icon's clicks, as the shell reports them and as a user makes them on Wine's tray, and
// popup menus whose entries are picked with the mouse.
#include <thread>

#include "backends/win32/desktop/win32_tray_icon.h"
#include "desktop_test_support.h"
#include "forms/popup_menu.h"
#include "forms/tray_icon.h"
#include "forms_host.h"

namespace gk::test {
using namespace win32;  // the backend under test
namespace {

using TrayTest = DesktopTest;
using MenuTest = DesktopTest;
using TrayFormsTest = FormsTest;

struct TrayRecord {
  std::vector<std::string> Log;
  void Attach(TrayIconBackend& tray) {
    tray.OnClick = [this](MouseButton b) { Log.push_back(std::string("click ") + Name(b)); };
    tray.OnDblClick = [this](MouseButton b) { Log.push_back(std::string("dblclick ") + Name(b)); };
  }
  static const char* Name(MouseButton b) { return b == MouseButton::Left ? "L" : b == MouseButton::Right ? "R" : "M"; }
};

// The mouse messages the shell sends for the icon, and what the icon makes of them.
TEST_F(TrayTest, ShellMessagesBecomeClicksAndDoubleClicks) {
  struct Case {
    std::vector<UINT> messages;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{WM_LBUTTONDOWN, WM_LBUTTONUP}, {"click L"}},
      {{WM_RBUTTONDOWN, WM_RBUTTONUP}, {"click R"}},
      {{WM_MBUTTONDOWN, WM_MBUTTONUP}, {"click M"}},
      {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, {"click L", "dblclick L"}},
      {{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP},
       {"click R", "dblclick R", "click R"}},
      {{WM_MOUSEMOVE}, {}},
  };
  for (const Case& c : cases) {
    auto tray = FDesktop->CreateTrayIcon();
    TrayRecord record;
    record.Attach(*tray);
    tray->ShowIcon("Glimmerkit");
    ::HWND window = dynamic_cast<Win32TrayIcon&>(*tray).Window();
    for (UINT m : c.messages) ::PostMessageW(window, Win32TrayIcon::kCallbackMessage, Win32TrayIcon::kIconId, m);
    ::PostMessageW(window, Win32TrayIcon::kCallbackMessage, 99, WM_LBUTTONUP);  // another icon's: not ours
    PumpFor(100);
    EXPECT_EQ(record.Log, c.expected);
  }
}

// Wine shows the icons in a window of its own when the X display has no tray.
::HWND WineTray() { return ::FindWindowW(L"__winex11_standalone_tray", nullptr); }

TEST_F(TrayTest, ClicksOnWinesTrayReachTheIcon) {
  auto tray = FDesktop->CreateTrayIcon();
  TrayRecord record;
  record.Attach(*tray);
  tray->ShowIcon("Glimmerkit \xe8\x93\x9d\xe9\x9b\x80");
  ASSERT_TRUE(PumpUntil([] { return WineTray() && ::IsWindowVisible(WineTray()); }));
  // The first icon sits at the tray's client origin.
  POINT icon{::GetSystemMetrics(SM_CXSMICON) / 2 + 2, ::GetSystemMetrics(SM_CYSMICON) / 2 + 2};
  ::ClientToScreen(WineTray(), &icon);
  const std::string at = std::to_string(icon.x) + " " + std::to_string(icon.y);

  Xdotool("mousemove " + at + " click 1");
  ASSERT_TRUE(PumpUntil([&] { return record.Log.size() == 1; }));
  Xdotool("mousemove " + at + " click 3");
  ASSERT_TRUE(PumpUntil([&] { return record.Log.size() == 2; }));
  EXPECT_EQ(record.Log, (std::vector<std::string>{"click L", "click R"}));

  record.Log.clear();
  Xdotool("mousemove " + at + " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(PumpUntil([&] { return record.Log.size() == 2; }));
  EXPECT_EQ(record.Log, (std::vector<std::string>{"click L", "dblclick L"}));

  // Hidden, it is gone from the tray.
  tray->HideIcon();
  record.Log.clear();
  Xdotool("mousemove " + at + " click 1");
  PumpFor(300);
  EXPECT_TRUE(record.Log.empty());
}

// The popup menu that is open, waited for. Menu windows are kept and reused, and one that was
// just closed may still be seen for a moment: the open one shows a live menu.
struct OpenMenu {
  ::HWND Window = nullptr;
  HMENU Menu = nullptr;
};

OpenMenu WaitForOpenMenu() {
  for (int i = 0; i < 500; ++i) {
    for (::HWND w = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = ::FindWindowExW(nullptr, w, L"#32768", nullptr)) {
      auto menu = reinterpret_cast<HMENU>(::SendMessageW(w, 0x01E1 /* MN_GETHMENU */, 0, 0));
      if (::IsWindowVisible(w) && ::IsMenu(menu)) return {w, menu};
    }
    ::Sleep(20);
  }
  return {};
}

// Plays the user on the next popup menu from another thread: clicks its entry `index`, or
// outside the menu when index is negative.
std::thread PickFromNextMenu(int index) {
  return std::thread([index] {
    const OpenMenu open = WaitForOpenMenu();
    if (!open.Window) return;
    RECT item{};
    if (index >= 0) {
      ::GetMenuItemRect(nullptr, open.Menu, static_cast<UINT>(index), &item);
    } else {
      ::GetWindowRect(open.Window, &item);
      ::OffsetRect(&item, item.right - item.left + 40, 0);
    }
    Xdotool("mousemove " + std::to_string((item.left + item.right) / 2) + " " +
            std::to_string((item.top + item.bottom) / 2) + " click 1");
  });
}

TEST_F(MenuTest, TheClickedEntryIsChosenByIndex) {
  const std::vector<std::string> captions = {"Open", "-", "Help \xe5\xb8\xae\xe5\x8a\xa9", "-", "Exit"};
  struct Case {
    int click;
    std::vector<std::size_t> chosen;
  };
  for (const Case& c : {Case{2, {2}}, Case{4, {4}}, Case{0, {0}}, Case{-1, {}}}) {
    std::vector<std::size_t> chosen;
    std::thread user = PickFromNextMenu(c.click);
    FDesktop->TrackPopupMenu(captions, {300, 200}, [&](std::size_t i) { chosen.push_back(i); });
    user.join();
    PumpFor(200);  // the rest of the click, which must not reach the next menu
    EXPECT_EQ(chosen, c.chosen) << "clicked " << c.click;
  }
}

// The captions reach the menu as they are, separators as separators.
TEST_F(MenuTest, CaptionsAndSeparators) {
  std::vector<std::wstring> texts;
  std::vector<bool> separators;
  std::thread reader([&] {
    const OpenMenu open = WaitForOpenMenu();
    if (!open.Window) return;
    HMENU menu = open.Menu;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      wchar_t text[64] = {};
      ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      texts.push_back(text);
      separators.push_back((::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0);
    }
    ::PostMessageW(open.Window, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  bool chose = false;
  FDesktop->TrackPopupMenu({"Open", "-", "\xe6\x98\xbe\xe7\xa4\xba"}, {300, 200}, [&](std::size_t) { chose = true; });
  reader.join();
  EXPECT_FALSE(chose);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Open", L"", L"\x663e\x793a"}));
  EXPECT_EQ(separators, (std::vector<bool>{false, true, false}));
}

// The forms' tray icon and menu on the desktop: a right click on Wine's tray opens the menu, the
// entry picked there runs its click; a left click is the program's.
TEST_F(TrayFormsTest, ARightClickOpensTheMenuAndThePickedItemRuns) {
  TPopupMenu menu;
  std::vector<std::string> clicked;
  for (const char* caption : {"\xe6\x98\xbe\xe7\xa4\xba", "-", "\xe9\x80\x80\xe5\x87\xba"}) {
    auto item = std::make_unique<TMenuItem>();
    item->Caption = caption;
    item->OnClick = [&clicked](TMenuItem& sender) { clicked.push_back(sender.Caption); };
    menu.Add(std::move(item));
  }
  TRxTrayIcon tray("Glimmerkit");
  tray.SetPopupMenu(&menu);
  std::vector<MouseButton> programClicks;
  tray.OnClick = [&](MouseButton b) { programClicks.push_back(b); };
  ASSERT_TRUE(PumpUntil([] { return WineTray() && ::IsWindowVisible(WineTray()); }));
  POINT icon{::GetSystemMetrics(SM_CXSMICON) / 2 + 2, ::GetSystemMetrics(SM_CYSMICON) / 2 + 2};
  ::ClientToScreen(WineTray(), &icon);
  const std::string at = std::to_string(icon.x) + " " + std::to_string(icon.y);

  // Wine now and then drops a click on its tray: the right click is made again until the menu
  // has opened and its item has run.
  std::thread user = PickFromNextMenu(2);
  for (int attempt = 0; attempt < 5 && clicked.empty(); ++attempt) {
    Xdotool("mousemove " + at + " click 3");
    PumpUntil([&] { return !clicked.empty(); }, 3000);
  }
  user.join();
  ASSERT_FALSE(clicked.empty());
  EXPECT_EQ(clicked, std::vector<std::string>{"\xe9\x80\x80\xe5\x87\xba"});
  EXPECT_TRUE(programClicks.empty());

  for (int attempt = 0; attempt < 5 && programClicks.empty(); ++attempt) {
    Xdotool("mousemove " + at + " click 1");
    PumpUntil([&] { return !programClicks.empty(); }, 3000);
  }
  EXPECT_EQ(programClicks, std::vector<MouseButton>{MouseButton::Left});
}

}  // namespace
}  // namespace gk::test
