#pragma once
// A bridge on the simulated desktop whose executable folder is a fresh temporary folder, with
// network timings shortened so retries, polls and time-outs take milliseconds.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pugixml.hpp>
#include <thread>
#include <unistd.h>

#include "bridge/bridge_fixture.h"
#include "host/net_settings.h"
#include "net/loopback_server.h"
#include "util/paths.h"

namespace gk::testing {

// One progress report as the movie function receives it.
struct Report {
  std::string url;
  long long total = 0;
  long long done = 0;
  bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Report& r) {
  return os << "{" << r.url << ", " << r.total << ", " << r.done << "}";
}

class NetTest : public BridgeTest {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    folder = std::filesystem::temp_directory_path() /
             ("gk-net-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    BridgeTest::SetUp();
    NetSettings& s = host->NetSettings();
    s.pollInterval = std::chrono::milliseconds(10);
    s.firstRetryPause = std::chrono::milliseconds(2);
    s.longestRetryPause = std::chrono::milliseconds(20);
    // Long enough for a loaded machine and a sanitized build, short enough for tests that wait
    // for them on purpose. Slower builds (ThreadSanitizer) stretch them by GK_TEST_TIME_SCALE.
    const int scale = TimeScale();
    s.head = {.connect = std::chrono::seconds(2 * scale), .total = std::chrono::seconds(1 * scale), .stall = {}};
    s.block = {.connect = std::chrono::seconds(2 * scale), .total = {}, .stall = std::chrono::seconds(5 * scale)};
    s.get = {.connect = std::chrono::seconds(2 * scale), .total = std::chrono::seconds(1 * scale), .stall = {}};
    // Each test adds its routes, then starts the server.
  }
  HostBuilder Builder() override {
    HostBuilder builder = BridgeTest::Builder();
    builder.WithFolder(folder.string());
    return builder;
  }
  void TearDown() override {
    release = true;
    BridgeTest::TearDown();  // the bridge stops its downloads before the server goes
    server.Stop();
    std::error_code ignored;  // read-only files too, which Windows does not remove
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ignored))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                   ignored);
    std::filesystem::remove_all(folder);
  }

  static int TimeScale() {
    const char* text = std::getenv("GK_TEST_TIME_SCALE");
    int scale = text ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
  }

  // The movie calls HTTPDownload with its four arguments.
  void Download(const std::string& url, const std::string& saveAs, const std::string& callBack,
                const std::string& blocks) {
    EXPECT_EQ(Call(Invoke("HTTPDownload", {Str(url), Str(saveAs), Str(callBack), Str(blocks)})), std::nullopt);
  }

  // Runs the GUI loop until every download of the bridge has ended.
  bool WaitForDownloads(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    return PumpUntil([this] { return bridge->FDownManagers.empty(); }, limit);
  }
  static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
      GuiLoop::ProcessMessages();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The progress reports sent to the movie function `name`, in order.
  std::vector<Report> Reports(const std::string& name = "onProgress") {
    std::vector<Report> out;
    for (const std::string& request : Movie().Callbacks()) {
      pugi::xml_document doc;
      doc.load_string(request.c_str());
      pugi::xml_node invoke = doc.child("invoke");
      if (std::string(invoke.attribute("name").value()) != name) continue;
      pugi::xml_node arg = invoke.child("arguments").first_child();
      Report r;
      r.url = arg.child_value();
      r.total = std::atoll(arg.next_sibling().child_value());
      r.done = std::atoll(arg.next_sibling().next_sibling().child_value());
      EXPECT_STREQ(arg.name(), "string");
      out.push_back(r);
    }
    return out;
  }

  std::filesystem::path InFolder(const std::string& name) const { return folder / name; }
  std::optional<std::string> ReadFile(const std::string& name) const {
    std::ifstream in(InFolder(name), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry of the folder, so a test can see that nothing half-written is left behind.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
      names.push_back(std::filesystem::relative(e.path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

  LoopbackServer server;
  std::filesystem::path folder;
  // Server handlers that hold a connection open wait for this; set when the test ends.
  std::atomic<bool> release{false};
};

}  // namespace gk::testing
