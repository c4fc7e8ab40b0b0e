// The hotkey through the desktop portal's global shortcuts, against a fake portal on a private
// session bus, with the X11 grab it falls back to on the test's X display.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/gtk/portal_hotkeys.h"
#include "dbus/fake_portal.h"

// Last: Xlib's macros (None, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace gk::test {
namespace {

using gtk::PortalHotkeys;
using gtk::PortalTrigger;
using Mode = FakeShortcutsPortal::Mode;

constexpr HWND kWindow = 0x10010;
constexpr int kId = 0xC000;

struct HotkeysUnderTest {
  HotkeysUnderTest() : hotkeys(grabs, [this](HWND w, int id) { posts.emplace_back(w, id); }) {}
  void RegisterCtrlF1() { hotkeys.RegisterHotKey(kWindow, kId, MOD_CONTROL, 0x70); }
  std::size_t Grabs() const { return grabs.Grabs().size(); }

  gtk::X11Hotkeys grabs;
  PortalHotkeys hotkeys;
  std::vector<std::pair<HWND, int>> posts;
};

void Settle() {
  RunUntil([] { return false; }, 400);
}

TEST(PortalHotkeys, TriggersInThePortalsSyntax) {
  struct {
    unsigned modifiers, key;
    const char* trigger;
  } const cases[] = {
      {MOD_CONTROL, 0x70, "CTRL+F1"}, {MOD_CONTROL | MOD_SHIFT, 0x70, "CTRL+SHIFT+F1"},
      {MOD_ALT, 'A', "ALT+a"},        {MOD_CONTROL | MOD_ALT, '5', "CTRL+ALT+5"},
      {MOD_CONTROL, 0xFF, ""},  // no X11 name: no preferred trigger
  };
  for (const auto& c : cases) EXPECT_EQ(PortalTrigger(c.modifiers, c.key), c.trigger) << c.trigger;
}

// What the portal does, and which of portal and X11 grab serves the hotkey then.
TEST(PortalHotkeys, ThePortalServesTheKeyWhenItBindsElseTheX11Grab) {
  struct Case {
    const char* name;
    std::optional<Mode> portal;
    bool bound;
  } const cases[] = {
      {"no portal", std::nullopt, false},
      {"the session is refused", Mode::RefusesSession, false},
      {"the user refuses the shortcut", Mode::RefusesBinding, false},
      {"the desktop binds none of them", Mode::BindsNone, false},
      {"the portal binds", Mode::Binds, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FakeShortcutsPortal> portal;
    if (c.portal) portal = std::make_unique<FakeShortcutsPortal>(*c.portal);
    HotkeysUnderTest keys;
    keys.RegisterCtrlF1();
    EXPECT_EQ(keys.Grabs(), 1u) << "the grab is made at once";
    if (c.bound) {
      ASSERT_TRUE(RunUntil([&] { return keys.hotkeys.BoundByPortal(); }));
    } else {
      Settle();
    }
    EXPECT_EQ(keys.hotkeys.BoundByPortal(), c.bound);
    EXPECT_EQ(keys.Grabs(), c.bound ? 0u : 1u) << "one of the two, never both";
    if (c.portal == Mode::Binds || c.portal == Mode::BindsNone) ASSERT_EQ(portal->Bound().size(), 1u);
    if (c.portal == Mode::Binds) {
      const auto bound = portal->Bound();
      EXPECT_EQ(bound[0].PreferredTrigger, "CTRL+F1");
      EXPECT_NE(bound[0].Description, "");
      // Each activation is one WM_HOTKEY for the window that registered.
      portal->Activate(bound[0].Id);
      portal->Activate(bound[0].Id);
      EXPECT_TRUE(RunUntil([&] { return keys.posts.size() == 2; }));
      EXPECT_EQ(keys.posts, (std::vector<std::pair<HWND, int>>{{kWindow, kId}, {kWindow, kId}}));
      portal->Activate("someone-else");
      Settle();
      EXPECT_EQ(keys.posts.size(), 2u);
    }
  }
}

TEST(PortalHotkeys, WhenThePortalEndsTheSessionTheX11GrabComesBack) {
  FakeShortcutsPortal portal(Mode::Binds);
  HotkeysUnderTest keys;
  keys.RegisterCtrlF1();
  ASSERT_TRUE(RunUntil([&] { return keys.hotkeys.BoundByPortal(); }));
  const std::string id = portal.Bound()[0].Id;
  portal.CloseSession();
  EXPECT_TRUE(RunUntil([&] { return !keys.hotkeys.BoundByPortal() && keys.Grabs() == 1; }));
  portal.Activate(id);
  Settle();
  EXPECT_TRUE(keys.posts.empty()) << "an ended session's activation counts for nothing";
}

TEST(PortalHotkeys, AKeyAnotherProgramHoldsIsRefusedNotFatal) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  const KeyCode f1 = XKeysymToKeycode(other, XK_F1);
  XGrabKey(other, f1, ControlMask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);
  {
    HotkeysUnderTest keys;
    EXPECT_FALSE(keys.hotkeys.RegisterHotKey(kWindow, kId, MOD_CONTROL, 0x70));
    EXPECT_EQ(keys.Grabs(), 0u);
    Settle();  // no portal on the bus: it falls back to a grab that fails again, quietly
    EXPECT_EQ(keys.Grabs(), 0u);
  }
  XCloseDisplay(other);
}

}  // namespace
}  // namespace gk::test
