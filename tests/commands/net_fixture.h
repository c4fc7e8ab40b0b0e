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
#include <thread>

#include "bridge/bridge_fixture.h"
#include "host/net_settings.h"
#include "net/loopback_server.h"
#include "support/callbacks.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "util/paths.h"

namespace gk::test {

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
  // Runs the GUI loop until done() or the limit.
  static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    GuiLoop::ProcessMessages();
    return WaitUntil(done, static_cast<int>(limit.count()), [] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      GuiLoop::ProcessMessages();
    });
  }

  // The progress reports sent to the movie function `name`, in order.
  std::vector<Report> Reports(const std::string& name = "onProgress") {
    std::vector<Report> out;
    for (const Request& call : CallbacksTo(Movie().Callbacks(), name)) {
      const Arguments& args = call.arguments;
      EXPECT_EQ(args.Kind(0), "string");
      out.push_back({args.Text(0), std::atoll(args.Text(1).c_str()), std::atoll(args.Text(2).c_str())});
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
  TempFolder temp;
  const std::filesystem::path& folder = temp.Dir();
  // Server handlers that hold a connection open wait for this; set when the test ends.
  std::atomic<bool> release{false};
};

}  // namespace gk::test
