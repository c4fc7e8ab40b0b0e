// The Linux tray icon on a private session bus, against a fake StatusNotifierWatcher and panel:
// which kind of icon shows (StatusNotifierItem or XEmbed) as watchers and hosts come and go, and
// what the panel reads from the item and sends it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/gtk/desktop_tray_icon.h"
#include "dbus/fake_tray.h"
#include "seam/gui_loop.h"

namespace gk::test {
namespace {

using gtk::DesktopTrayIcon;
using gtk::TrayChoice;
using gtk::TrayKind;
using Entries = std::vector<TrayIconBackend::MenuEntry>;

const Entries kMenu = {{1, "Pick me"}, {2, "显示蓝雀"}, {3, "-"}, {4, "退出蓝雀"}};

// The icon as the forms see it: every event it reports, in order.
struct TrayUnderTest {
  explicit TrayUnderTest(TrayChoice choice) : icon(std::make_unique<DesktopTrayIcon>(choice)) {
    icon->OnClick = [this](MouseButton b) { events.push_back("click " + Name(b)); };
    icon->OnDblClick = [this](MouseButton b) { events.push_back("double " + Name(b)); };
    icon->OnClickAt = [this](MouseButton b, Point at) {
      events.push_back("click " + Name(b) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    };
    icon->OnMenuPick = [this](int id) { events.push_back("pick " + std::to_string(id)); };
    icon->SetMenu(kMenu);
    icon->ShowIcon("Vantok");
  }
  static std::string Name(MouseButton b) {
    return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
  }
  bool Becomes(TrayKind kind) {
    return RunUntil([&] { return icon->Kind() == kind; });
  }
  // Waits for the next event the panel's request gives, and takes it.
  std::string NextEvent(int timeoutMs = 5000) {
    RunUntil([&] { return !events.empty(); }, timeoutMs);
    if (events.empty()) return "(none)";
    std::string e = events.front();
    events.erase(events.begin());
    return e;
  }

  std::unique_ptr<DesktopTrayIcon> icon;
  std::vector<std::string> events;
};

bool NameHasOwner(const std::string& name) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GVariant* reply = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                         g_variant_new("(s)", name.c_str()));
  g_object_unref(bus);
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply, "(b)", &owned);
  if (reply) g_variant_unref(reply);
  return owned;
}

std::string Text(GVariant* v) {
  if (!v) return "(missing)";
  std::string s = g_variant_is_of_type(v, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(v, G_VARIANT_TYPE_OBJECT_PATH)
                      ? g_variant_get_string(v, nullptr)
                      : g_variant_print(v, FALSE);
  g_variant_unref(v);
  return s;
}

TEST(TrayIcon, ThePanelReadsTheItemAndItsClicksAndPicksReachTheForms) {
  FakeStatusNotifierWatcher watcher(true);
  TrayUnderTest tray(TrayChoice::Auto);
  ASSERT_TRUE(tray.Becomes(TrayKind::StatusNotifier));
  ASSERT_TRUE(RunUntil([&] { return watcher.Items().size() == 1; })) << "the item did not register";
  FakeTrayHost panel(watcher.Items()[0]);

  struct {
    const char* property;
    std::string value;
  } const properties[] = {{"Id", "glimmerkit"},
                          {"Category", "ApplicationStatus"},
                          {"Status", "Active"},
                          {"Title", "Vantok"},
                          {"ItemIsMenu", "false"},
                          {"Menu", "/MenuBar"},
                          {"ToolTip", "('', [], 'Vantok', '')"}};
  for (const auto& p : properties) EXPECT_EQ(Text(panel.ItemProperty(p.property)), p.value) << p.property;

  // The icon: four sizes of a real picture, opaque in the middle and clear in the corners,
  // each pixel A, R, G, B.
  GVariant* icons = panel.ItemProperty("IconPixmap");
  ASSERT_TRUE(icons);
  ASSERT_EQ(g_variant_n_children(icons), 4u);
  const int sizes[] = {16, 22, 32, 48};
  for (std::size_t i = 0; i < 4; ++i) {
    int w = 0, h = 0;
    GVariant* bytes = nullptr;
    g_variant_get_child(icons, i, "(ii@ay)", &w, &h, &bytes);
    gsize n = 0;
    const auto* px = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &n, 1));
    EXPECT_EQ(w, sizes[i]);
    EXPECT_EQ(h, sizes[i]);
    ASSERT_EQ(n, static_cast<gsize>(w * h * 4));
    auto pixel = [&](int x, int y) { return px + (y * w + x) * 4; };
    const std::uint8_t* middle = pixel(w / 2, h / 2);
    const std::uint8_t* rim = pixel(w / 2, h * 9 / 10);
    EXPECT_EQ(middle[0], 255) << "size " << w;
    EXPECT_GT(middle[1], middle[3]) << "the glimmer is warm in the middle, size " << w;  // red above blue
    EXPECT_GT(rim[0], 200) << "size " << w;
    EXPECT_GT(rim[3], rim[1]) << "and blue at the rim, size " << w;
    EXPECT_EQ(pixel(0, 0)[0], 0) << "the corner is clear, size " << w;
    g_variant_unref(bytes);
  }
  g_variant_unref(icons);

  // The menu as the forms hold it, separator and all.
  std::vector<std::pair<int, std::string>> shown = {{1, "Pick me"}, {2, "显示蓝雀"}, {3, "-"}, {4, "退出蓝雀"}};
  EXPECT_EQ(panel.MenuEntries(), shown);

  // Clicks: two Activates at once are a click and the double click; a later one a click again.
  ASSERT_TRUE(panel.Click("Activate"));
  ASSERT_TRUE(panel.Click("Activate"));
  EXPECT_EQ(tray.NextEvent(), "click left");
  EXPECT_EQ(tray.NextEvent(), "double left");
  g_usleep(1000 * 1000);
  ASSERT_TRUE(panel.Click("Activate"));
  EXPECT_EQ(tray.NextEvent(), "click left");
  ASSERT_TRUE(panel.Click("ContextMenu", 5, 6));
  EXPECT_EQ(tray.NextEvent(), "click right at 5,6");
  ASSERT_TRUE(panel.Click("SecondaryActivate"));
  EXPECT_EQ(tray.NextEvent(), "click middle");

  // Picks: through EventGroup and Event; an unknown id is reported back and picks nothing.
  EXPECT_EQ(panel.PickThroughEventGroup(1), std::vector<int>{});
  EXPECT_EQ(tray.NextEvent(), "pick 1");
  EXPECT_TRUE(panel.PickThroughEvent(4));
  EXPECT_EQ(tray.NextEvent(), "pick 4");
  EXPECT_EQ(panel.PickThroughEventGroup(99), std::vector<int>{99});
  EXPECT_TRUE(panel.PickThroughEvent(3));  // the separator
  EXPECT_EQ(tray.NextEvent(300), "(none)");

  // The menu changes: the panel hears of it and reads the new one.
  const int updates = panel.LayoutUpdates();
  tray.icon->SetMenu({{2, "显示蓝雀"}, {3, "-"}, {4, "退出蓝雀"}});
  EXPECT_TRUE(RunUntil([&] { return panel.LayoutUpdates() > updates; }));
  shown.erase(shown.begin());
  EXPECT_EQ(panel.MenuEntries(), shown);

  // The menu taken away: a new item, whose panel is told there is no menu, so that it asks
  // for a context menu, which reaches the forms as the right click.
  const std::string first = watcher.Items()[0];
  tray.icon->SetMenu({});
  ASSERT_TRUE(RunUntil([&] { return watcher.Items().size() == 2; })) << "the item did not register again";
  EXPECT_TRUE(RunUntil([&] { return !NameHasOwner(first); }));
  FakeTrayHost bare(watcher.Items()[1]);
  EXPECT_EQ(Text(bare.ItemProperty("Menu")), "/");
  ASSERT_TRUE(bare.Click("ContextMenu", 7, 8));
  EXPECT_EQ(tray.NextEvent(), "click right at 7,8");

  // Hidden: the item leaves the bus, which tells the watcher.
  const std::string service = watcher.Items()[1];
  tray.icon->HideIcon();
  EXPECT_EQ(tray.icon->Kind(), TrayKind::None);
  EXPECT_TRUE(RunUntil([&] { return !NameHasOwner(service); }));
}

// Which icon shows at start.
TEST(TrayIcon, TheKindFollowsTheWatcherAndTheChoice) {
  struct Case {
    const char* name;
    bool watcher;
    bool host;
    TrayChoice choice;
    TrayKind kind;
  } const cases[] = {
      {"no watcher", false, false, TrayChoice::Auto, TrayKind::XEmbed},
      {"a watcher without a host", true, false, TrayChoice::Auto, TrayKind::XEmbed},
      {"a watcher with a host", true, true, TrayChoice::Auto, TrayKind::StatusNotifier},
      {"xembed forced", true, true, TrayChoice::XEmbed, TrayKind::XEmbed},
      {"sni forced, no watcher", false, false, TrayChoice::StatusNotifier, TrayKind::StatusNotifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FakeStatusNotifierWatcher> watcher;
    if (c.watcher) watcher = std::make_unique<FakeStatusNotifierWatcher>(c.host);
    TrayUnderTest tray(c.choice);
    EXPECT_TRUE(tray.Becomes(c.kind));
    // Settled: nothing switches afterwards.
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(tray.icon->Kind(), c.kind);
    if (c.kind == TrayKind::StatusNotifier) {
      ASSERT_TRUE(tray.icon->Item());
      EXPECT_TRUE(RunUntil([&] { return NameHasOwner(tray.icon->Item()->BusName()); }));
    }
  }
}

TEST(TrayIcon, TheChoiceComesFromGlimmerkitTray) {
  EXPECT_EQ(gtk::TrayChoiceOf(nullptr), TrayChoice::Auto);
  EXPECT_EQ(gtk::TrayChoiceOf("sni"), TrayChoice::StatusNotifier);
  EXPECT_EQ(gtk::TrayChoiceOf("xembed"), TrayChoice::XEmbed);
  EXPECT_EQ(gtk::TrayChoiceOf("other"), TrayChoice::Auto);
}

TEST(TrayIcon, AHostThatComesOrGoesSwitchesTheKind) {
  FakeStatusNotifierWatcher watcher(false);
  TrayUnderTest tray(TrayChoice::Auto);
  ASSERT_TRUE(tray.Becomes(TrayKind::XEmbed));
  watcher.RegisterHost();
  EXPECT_TRUE(tray.Becomes(TrayKind::StatusNotifier));
  EXPECT_TRUE(RunUntil([&] { return watcher.Items().size() == 1; }));
  watcher.UnregisterHost();
  EXPECT_TRUE(tray.Becomes(TrayKind::XEmbed));
}

TEST(TrayIcon, AWatcherThatComesLateOrRestartsGetsTheItem) {
  TrayUnderTest tray(TrayChoice::Auto);
  ASSERT_TRUE(tray.Becomes(TrayKind::XEmbed));
  auto watcher = std::make_unique<FakeStatusNotifierWatcher>(true);
  ASSERT_TRUE(tray.Becomes(TrayKind::StatusNotifier));
  ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));

  // The panel restarts: in between the XEmbed icon stands in; the new watcher gets the item.
  watcher.reset();
  EXPECT_TRUE(tray.Becomes(TrayKind::XEmbed));
  watcher = std::make_unique<FakeStatusNotifierWatcher>(true);
  EXPECT_TRUE(tray.Becomes(TrayKind::StatusNotifier));
  EXPECT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));
}

TEST(TrayIcon, AForcedItemRegistersAgainWithARestartedWatcher) {
  auto watcher = std::make_unique<FakeStatusNotifierWatcher>(false);
  TrayUnderTest tray(TrayChoice::StatusNotifier);
  ASSERT_TRUE(tray.Becomes(TrayKind::StatusNotifier));
  ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));
  const std::string service = watcher->Items()[0];
  watcher.reset();
  watcher = std::make_unique<FakeStatusNotifierWatcher>(false);
  ASSERT_TRUE(RunUntil([&] { return watcher->Items().size() == 1; }));
  EXPECT_EQ(watcher->Items()[0], service);
  EXPECT_EQ(tray.icon->Kind(), TrayKind::StatusNotifier);
}

}  // namespace
}  // namespace gk::test
