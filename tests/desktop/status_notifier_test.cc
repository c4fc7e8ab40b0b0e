// The program's tray icon as a StatusNotifierItem, on a private session bus with a fake watcher
// and panel (tests/dbus): the real program registers its item, and the panel's clicks and menu
// picks reach the skin as clicks on the XEmbed icon do (tray_skin.as titles the main window).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "dbus/fake_tray.h"
#include "desktop_probe.h"

namespace gk::test {
namespace {

using test::FakeStatusNotifierWatcher;
using test::FakeTrayHost;

TEST(StatusNotifierTray, ThePanelsClicksAndPicksReachTheSkin) {
  FakeStatusNotifierWatcher watcher(true);
  HostProcess host(GK_TEST_MOVIES "/tray_skin.swf");
  const unsigned long window = WaitForWindow(host, "ready");
  ASSERT_NE(window, 0u) << host.Log();
  ASSERT_TRUE(test::RunUntil([&] { return !watcher.Items().empty(); })) << "no item registered\n" << host.Log();
  FakeTrayHost panel(watcher.Items()[0]);
  auto titleBecomes = [&](const std::string& title) {
    return WaitUntil([&] { return x11::Title(window) == title; }, 10000);
  };

  GVariant* icons = panel.ItemProperty("IconPixmap");
  ASSERT_TRUE(icons);
  EXPECT_EQ(g_variant_n_children(icons), 4u);
  g_variant_unref(icons);

  ASSERT_TRUE(panel.Click("Activate"));
  EXPECT_TRUE(titleBecomes("tray left")) << x11::Title(window);

  // A panel that asks for a context menu gets the program's own popup there (while the menu is
  // attached, the right click is not the skin's).
  const std::string list = "xdotool search --onlyvisible --pid " + std::to_string(host.Pid()) + " 2>/dev/null";
  const auto programWindows = [&] { return std::stoi(Shell(list + " | wc -l")); };
  const std::string shown = Shell(list);
  const int before = programWindows();
  ASSERT_TRUE(panel.Click("ContextMenu", 300, 200));
  EXPECT_TRUE(WaitUntil([&] { return programWindows() > before; }, 10000)) << "no popup opened";
  // The menu's window is the new one that shows at the point (GTK maps helper windows off screen).
  std::string places;
  const bool atPoint = WaitUntil([&] {
    places.clear();
    std::istringstream added(Shell(list + " | grep -vxF '" + shown + "'"));
    for (unsigned long id = 0; added >> id;) {
      const Point at = x11::Position(id);
      places += std::to_string(at.x) + "," + std::to_string(at.y) + " ";
      if (std::abs(at.x - 300) <= 8 && std::abs(at.y - 200) <= 8) return true;
    }
    return false;
  });
  EXPECT_TRUE(atPoint) << "new windows at " << places;
  Shell("xdotool key Escape");
  EXPECT_TRUE(WaitUntil([&] { return programWindows() == before; }, 10000)) << "the popup did not close";
  EXPECT_NE(x11::Title(window), "tray right");

  // The skin's item comes first, before the program's own.
  auto entries = panel.MenuEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].second, "Pick me");
  EXPECT_EQ(entries[2].second, "-");
  EXPECT_TRUE(panel.PickThroughEventGroup(entries[0].first).empty());
  EXPECT_TRUE(titleBecomes("menu picked")) << x11::Title(window);

  // The item's function took the menu away: the item registers anew without a menu, so the
  // panel asks for a context menu, and that right click is the skin's to hear.
  ASSERT_TRUE(test::RunUntil([&] { return watcher.Items().size() == 2; })) << host.Log();
  FakeTrayHost bare(watcher.Items()[1]);
  GVariant* menu = bare.ItemProperty("Menu");
  ASSERT_TRUE(menu);
  EXPECT_STREQ(g_variant_get_string(menu, nullptr), "/");
  g_variant_unref(menu);
  ASSERT_TRUE(bare.Click("ContextMenu", 50, 50));
  EXPECT_TRUE(titleBecomes("tray right")) << x11::Title(window);
  if (HasFailure()) std::fprintf(stderr, "--- the program's trace:\n%s\n", host.Log().c_str());
}

// A watcher with no panel registered: the program keeps the XEmbed icon, which an X11 system
// tray (trayer) embeds and whose clicks reach the skin as before.
TEST(StatusNotifierTray, WithNoHostTheXEmbedIconServes) {
  FakeStatusNotifierWatcher watcher(false);
  const int tray = std::stoi(Shell(
      "trayer --edge top --align right --widthtype request --height 24 --expand false >/dev/null 2>&1 & echo $!"));
  const auto panel = [] { return Shell("xdotool search --name '^panel$' | head -n 1"); };
  ASSERT_TRUE(WaitUntil([&] { return !panel().empty(); })) << "the system tray did not start";
  HostProcess host(GK_TEST_MOVIES "/tray_skin.swf");
  const unsigned long window = WaitForWindow(host, "ready");
  ASSERT_NE(window, 0u) << host.Log();
  // The icon sits at the left of the tray's panel once embedded; a click there is the skin's.
  bool heard = false;
  for (int attempt = 0; attempt < 5 && !heard; ++attempt) {
    Shell("eval $(xdotool getwindowgeometry --shell " + panel() +
          "); xdotool mousemove $((X + 12)) $((Y + 12)) click 1");
    heard = WaitUntil([&] { return x11::Title(window) == "tray left"; }, 3000);
  }
  EXPECT_TRUE(heard) << x11::Title(window) << "\n" << host.Log();
  EXPECT_TRUE(watcher.Items().empty()) << "an item registered though no panel shows items";
  ::kill(tray, SIGTERM);
}

}  // namespace
}  // namespace gk::test
