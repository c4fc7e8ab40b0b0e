// `glimmerkit --toggle`'s two ends on a private session bus: the running instance offers the
// toggle under its folder's name, the caller reaches only the instance of its own folder, and
// other calls on the name change nothing.
#include <gtest/gtest.h>

#include <string>

#include "backends/gtk/instance_toggle.h"
#include "dbus/fake_bus.h"

namespace gk::test {
namespace {

using gtk::InstanceBusName;
using gtk::InstanceToggle;

constexpr const char* kPath = "/io/github/glimmerkit/Instance";
constexpr const char* kInterface = "io.github.glimmerkit.Instance";

bool Offered(const std::string& folder) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  bool owned = false;
  RunUntil([&] {
    GVariant* reply = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           g_variant_new("(s)", InstanceBusName(folder).c_str()));
    gboolean b = FALSE;
    if (reply) g_variant_get(reply, "(b)", &b), g_variant_unref(reply);
    owned = b;
    return owned;
  });
  g_object_unref(bus);
  return owned;
}

TEST(InstanceToggle, EachFolderHasANameOfItsOwn) {
  EXPECT_EQ(InstanceBusName("/home/a/gadget/"), InstanceBusName("/home/a/gadget/"));
  EXPECT_NE(InstanceBusName("/home/a/gadget/"), InstanceBusName("/home/a/other/"));
  EXPECT_TRUE(g_dbus_is_name(InstanceBusName("/home/a/gadget 中/").c_str()));
}

TEST(InstanceToggle, OnlyToggleOfTheSameFolderToggles) {
  int toggles = 0;
  InstanceToggle instance("/skins/one/", [&] { ++toggles; });
  ASSERT_TRUE(Offered("/skins/one/"));
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  const std::string name = InstanceBusName("/skins/one/");

  // What other callers might send: each is refused by the bus layer and toggles nothing.
  struct Case {
    const char* what;
    const char* path;
    const char* iface;
    const char* method;
    GVariant* (*params)();
  } const garbage[] = {
      {"arguments it does not take", kPath, kInterface, "Toggle", [] { return g_variant_new("(s)", "junk"); }},
      {"an unknown method", kPath, kInterface, "Quit", [] { return static_cast<GVariant*>(nullptr); }},
      {"another interface", kPath, "org.example.Other", "Toggle", [] { return static_cast<GVariant*>(nullptr); }},
      {"another path", "/", kInterface, "Toggle", [] { return static_cast<GVariant*>(nullptr); }},
  };
  for (const Case& c : garbage) {
    std::string error;
    GVariant* reply = Call(bus, name, c.path, c.iface, c.method, c.params(), &error);
    EXPECT_EQ(reply, nullptr) << c.what;
    EXPECT_NE(error, "") << c.what;
  }
  EXPECT_EQ(toggles, 0);

  // The caller of the same folder toggles; a second caller toggles again.
  for (int i = 1; i <= 2; ++i) {
    GVariant* reply = Call(bus, name, kPath, kInterface, "Toggle", nullptr);
    ASSERT_TRUE(reply);
    g_variant_unref(reply);
    EXPECT_TRUE(RunUntil([&] { return toggles == i; }));
  }
  g_object_unref(bus);
}

TEST(InstanceToggle, ASecondInstanceOfTheFolderLeavesTheNameToTheFirst) {
  int first = 0, second = 0;
  InstanceToggle one("/skins/two/", [&] { ++first; });
  ASSERT_TRUE(Offered("/skins/two/"));
  {
    InstanceToggle two("/skins/two/", [&] { ++second; });
    RunUntil([] { return false; }, 200);
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GVariant* reply = Call(bus, InstanceBusName("/skins/two/"), kPath, kInterface, "Toggle", nullptr);
  ASSERT_TRUE(reply);
  g_variant_unref(reply);
  EXPECT_TRUE(RunUntil([&] { return first == 1; }));
  EXPECT_EQ(second, 0);
  g_object_unref(bus);
}

}  // namespace
}  // namespace gk::test
