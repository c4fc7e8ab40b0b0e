#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include "commands/block_plan.h"
#include "net_fixture.h"

namespace gk::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Eq;
using ::testing::IsEmpty;
using ::testing::Not;

// How a server spoils the first answers to each block before it answers properly.
enum class Fault { Drop, Short, OtherRange, PartialAs200, Stall, Status503, IgnoresRange };

// Serves entities and records the Range of every GET that reaches it. What server handlers
// touch lives here, so it outlives the server even when a test stops early.
class DownloadTest : public NetTest {
 protected:
  void Serve(const std::string& path, std::shared_ptr<const std::string> entity) {
    server.server.Get(path, [this, entity](const httplib::Request& req, httplib::Response& res) {
      Record(req);
      res.set_content(*entity, "application/octet-stream");
    });
  }
  // Each block sends a little of the entity, then holds its connection open until release.
  void ServeHeld(const std::string& path, std::shared_ptr<const std::string> entity) {
    server.server.Get(path, [this, entity](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(entity->size(), "application/octet-stream",
                               [this, entity](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 sink.write(entity->data() + offset, 1000);
                                 while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                 return false;
                               });
    });
  }
  void Record(const httplib::Request& req) {
    if (req.method != "GET") return;
    std::lock_guard lock(mutex);
    ranges.push_back(req.get_header_value("Range"));
  }
  std::multiset<std::string> Ranges() {
    std::lock_guard lock(mutex);
    return {ranges.begin(), ranges.end()};
  }
  void ForgetRanges() {
    std::lock_guard lock(mutex);
    ranges.clear();
  }
  // The Range headers a download of this plan sends, one per block.
  static std::multiset<std::string> RangesOf(const BlockPlan& plan) {
    std::multiset<std::string> out;
    for (const ByteRange& b : plan.blocks)
      out.insert("bytes=" + std::to_string(b.first) + "-" + std::to_string(b.last));
    return out;
  }
  // Reports start at 0 and grow strictly, all with the entity's size; none tells the whole
  // entity, which only a file in place may do.
  static void ExpectGrowing(const std::vector<Report>& reports, const std::string& url, long long size) {
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (Report{url, size, 0}));
    for (std::size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].url, url);
      EXPECT_EQ(reports[i].total, size);
      EXPECT_LT(reports[i].done, size) << i;
      if (i > 0) {
        EXPECT_GT(reports[i].done, reports[i - 1].done) << i;
      }
    }
  }
  // A download that succeeded: growing reports, then exactly one `size, size`, the last.
  static void ExpectSucceeded(std::vector<Report> reports, const std::string& url, long long size) {
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), (Report{url, size, size}));
    reports.pop_back();
    ExpectGrowing(reports, url, size);
  }

  std::mutex mutex;
  std::vector<std::string> ranges;
  std::map<std::string, int> attempts;  // per Range header
  std::vector<std::chrono::steady_clock::time_point> attemptTimes;
  std::atomic<Fault> fault{Fault::Drop};
};

TEST_F(DownloadTest, WritesTheEntityFromItsPlannedBlocksAndReportsStrictlyGrowingCounts) {
  struct Case {
    std::int64_t size;
    const char* blocks;
    std::int32_t expectedBlocks;
  };
  const Case cases[] = {
      {100000, "8", 1}, {1000000, "3", 3}, {204800, "4", 2},    {3000000, "100", 15},
      {5000, "abc", 1}, {5000, "", 1},     {1000000, "2.5", 1},
  };
  std::map<std::int64_t, std::shared_ptr<const std::string>> entities;
  for (const Case& c : cases) {
    auto& entity = entities[c.size];
    if (!entity) entity = std::make_shared<const std::string>(Entity(static_cast<std::size_t>(c.size)));
    Serve("/entity/" + std::to_string(c.size), entity);
  }
  server.Start();
  Movie().Register("onProgress");

  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in '" + c.blocks + "' blocks");
    Movie().ClearCallbacks();
    ForgetRanges();
    std::string url = server.Url("/entity/" + std::to_string(c.size) + "?from=test&x=1");
    Download(url, "out.bin", "onProgress", c.blocks);
    ASSERT_TRUE(WaitForDownloads());

    EXPECT_TRUE(ReadFile("out.bin") == *entities[c.size]);
    std::optional<BlockPlan> plan = PlanBlocks(c.size, c.expectedBlocks);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->count, c.expectedBlocks);
    EXPECT_EQ(Ranges(), RangesOf(*plan));
    ExpectSucceeded(Reports(), url, c.size);
    EXPECT_THAT(FolderEntries(), ElementsAre("out.bin"));  // nothing half-written beside it
  }
  // The URL is escaped inside the callback request, so the movie gets it as it gave it.
  std::string first = Movie().Callbacks().front();
  EXPECT_EQ(first, "<invoke name=\"onProgress\" returntype=\"xml\"><arguments><string>" +
                       server.Url("/entity/1000000?from=test&amp;x=1") +
                       "</string><number>1000000</number><number>0</number></arguments></invoke>");
}

TEST_F(DownloadTest, ADownloadThatCannotStartSendsOneReportAndWritesNothing) {
  SilentServer silent;
  server.server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/entity"); });
  server.server.Get("/entity", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("the target of a redirect", "text/plain");
  });
  server.server.Get("/no-length", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
      if (offset == 0)
        sink.write("abc", 3);
      else
        sink.done();
      return true;
    });
  });
  server.server.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("", "application/octet-stream");
  });
  server.server.Get("/huge", [](const httplib::Request& req, httplib::Response& res) {
    // 2 GiB: too large to be held in memory and reported in 32 bits.
    if (req.method == "HEAD")
      res.set_content_provider(std::size_t{1} << 31, "application/octet-stream",
                               [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
  });
  server.Start();
  Movie().Register("onProgress");

  struct Case {
    std::string url;
    Report report;
  };
  const Case cases[] = {
      {server.Url("/missing"), {"", -1, -1}},
      {server.Url("/moved"), {"", -1, -1}},
      {server.Url("/no-length"), {"", -1, -1}},
      {server.Url("/empty"), {"", 0, -1}},
      {server.Url("/huge"), {"", -1, -1}},
      {"http://127.0.0.1:1/refused", {"", -1, -1}},
      {silent.Url("/never-answers"), {"", -1, -1}},
      {"file:///etc/hostname", {"", -1, -1}},
      {"not a url", {"", -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Movie().ClearCallbacks();
    Download(c.url, "out.bin", "onProgress", "4");
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_THAT(Reports(), ElementsAre(Report{c.url, c.report.total, c.report.done}));
    EXPECT_THAT(FolderEntries(), IsEmpty());
  }
}

TEST_F(DownloadTest, BadBlockAnswersAreFetchedAgainAndNeverReachTheFile) {
  constexpr std::size_t kSize = 600000;  // three blocks
  constexpr int kSpoiled = 2;            // answers spoiled per block
  auto entity = std::make_shared<const std::string>(Entity(kSize, 11));
  server.server.Get("/faulty", [this, entity](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "HEAD") return res.set_content(*entity, "application/octet-stream");
    std::string range = req.get_header_value("Range");
    int attempt;
    {
      std::lock_guard lock(mutex);
      attempt = attempts[range]++;
    }
    Fault f = fault.load();
    if (f != Fault::IgnoresRange && attempt >= kSpoiled) return res.set_content(*entity, "application/octet-stream");
    ASSERT_EQ(req.ranges.size(), 1u);
    std::size_t first = req.ranges[0].first, last = req.ranges[0].second, length = last - first + 1;
    switch (f) {
      case Fault::Drop:  // the connection ends half-way through the block
        res.set_content_provider(kSize, "application/octet-stream",
                                 [entity](std::size_t offset, std::size_t n, httplib::DataSink& sink) {
                                   sink.write(entity->data() + offset, n / 2);
                                   return false;
                                 });
        break;
      case Fault::Short:  // a well-formed partial answer that holds only half the block
        IgnoreRange(req);
        res.status = 206;
        res.set_header("Content-Range",
                       "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(kSize));
        res.set_content(entity->substr(first, length / 2), "application/octet-stream");
        break;
      case Fault::OtherRange:  // a block of the right length from the wrong place
        IgnoreRange(req);
        res.status = 206;
        res.set_header("Content-Range", "bytes " + std::to_string(first + 1) + "-" + std::to_string(last + 1) + "/" +
                                            std::to_string(kSize));
        res.set_content(entity->substr(first + 1, length), "application/octet-stream");
        break;
      case Fault::PartialAs200:  // the block's bytes, but labelled as the whole entity
        IgnoreRange(req);
        res.status = 200;
        res.set_content(entity->substr(first, length), "application/octet-stream");
        break;
      case Fault::Stall:  // a little of the block, then silence
        res.set_content_provider(kSize, "application/octet-stream",
                                 [entity](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                   sink.write(entity->data() + offset, 1000);
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1500));
                                   return false;
                                 });
        break;
      case Fault::Status503:
        res.status = 503;
        break;
      case Fault::IgnoresRange:  // every answer is the whole entity with 200
        IgnoreRange(req);
        res.set_content(*entity, "application/octet-stream");
        break;
    }
  });
  server.Start();
  Movie().Register("onProgress");

  for (Fault f : {Fault::Drop, Fault::Short, Fault::OtherRange, Fault::PartialAs200, Fault::Stall, Fault::Status503,
                  Fault::IgnoresRange}) {
    SCOPED_TRACE("fault " + std::to_string(static_cast<int>(f)));
    fault = f;
    // A stalled answer is dropped after a short silence.
    host->NetSettings().block.stall = std::chrono::milliseconds(f == Fault::Stall ? 400 : 5000);
    {
      std::lock_guard lock(mutex);
      attempts.clear();
    }
    Movie().ClearCallbacks();
    Download(server.Url("/faulty"), "out.bin", "onProgress", "16");
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_TRUE(ReadFile("out.bin") == *entity);
    ExpectSucceeded(Reports(), server.Url("/faulty"), kSize);
    std::lock_guard lock(mutex);
    EXPECT_EQ(attempts.size(), 3u);
    // Every spoiled answer was fetched again (a loaded machine may add a retry of its own).
    for (const auto& [range, count] : attempts) EXPECT_GE(count, f == Fault::IgnoresRange ? 1 : kSpoiled + 1) << range;
  }
}

TEST_F(DownloadTest, FreeingTheBridgeStopsRunningBlocksAtOnceEndsTheirThreadsAndLeavesNoFile) {
  auto entity = std::make_shared<const std::string>(Entity(1000000));
  ServeHeld("/held", entity);
  server.Start();
  Movie().Register("onProgress");
  host->NetSettings().block.stall = {};  // only the stop can end a held block

  Download(server.Url("/held"), "a.bin", "onProgress", "4");
  Download(server.Url("/held"), "b.bin", "onProgress", "2");
  EXPECT_EQ(bridge->FDownManagers.size(), 2u);
  ASSERT_TRUE(PumpUntil([&] { return !Reports().empty() && Reports().back().done > 0; }, std::chrono::seconds(10)));

  // Two managers and their blocks.
  ASSERT_TRUE(PumpUntil([] { return TThread::Running() == 2 + 4 + 2; }, std::chrono::seconds(10)));
  auto began = std::chrono::steady_clock::now();
  bridge.reset();  // returns only once both managers have left its list
  // Held blocks have no time-out: without the stop reaching them this would never return.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
  // Every download thread has ended, its blocks freed, before the bridge is gone.
  EXPECT_EQ(TThread::Running(), 0);
  EXPECT_THAT(FolderEntries(), IsEmpty());
}

TEST_F(DownloadTest, FreeingTheBridgeEndsItsHeadRequestInProgressAtOnce) {
  std::atomic<bool> asked{false};
  server.server.Get("/slow", [this, &asked](const httplib::Request&, httplib::Response& res) {
    asked = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    res.set_content("late", "text/plain");
  });
  server.Start();
  Movie().Register("onProgress");
  host->NetSettings().head.total = {};  // only the stop can end the held request

  Download(server.Url("/slow"), "a.bin", "onProgress", "1");
  ASSERT_TRUE(PumpUntil([&] { return asked.load(); }, std::chrono::seconds(10)));
  auto began = std::chrono::steady_clock::now();
  bridge.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(TThread::Running(), 0);
  EXPECT_THAT(FolderEntries(), IsEmpty());
}

TEST_F(DownloadTest, TheCallbackNameDecidesWhoHearsOfProgress) {
  Serve("/small", std::make_shared<const std::string>(Entity(3000)));
  server.Start();
  Movie().Register("NULL");

  struct Case {
    const char* callBack;
    const char* called;  // the function every report calls, or nullptr for none
    bool written;
  };
  const Case cases[] = {
      {"null", nullptr, true},  // the movie passed no function
      {"", nullptr, true},
      {"NULL", "NULL", true},                   // only the exact lower-case word means none
      {"unregistered", "unregistered", false},  // the first report fails and ends the download
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callBack);
    Movie().ClearCallbacks();
    std::filesystem::remove(InFolder("out.bin"));
    Download(server.Url("/small"), "out.bin", c.callBack, "1");
    ASSERT_TRUE(WaitForDownloads());
    std::vector<std::string> called;
    for (const std::string& request : Movie().Callbacks()) called.push_back(sim::CalledName(request));
    if (c.called) {
      // A small entity may be complete before the first poll, so 0 may be the only report.
      ASSERT_THAT(called, Not(IsEmpty()));
      EXPECT_THAT(called, Each(Eq(c.called)));
      EXPECT_EQ(Reports(c.called).front(), (Report{server.Url("/small"), 3000, 0}));
    } else {
      EXPECT_THAT(called, IsEmpty());
    }
    EXPECT_EQ(ReadFile("out.bin").has_value(), c.written);
    EXPECT_EQ(FolderEntries(), c.written ? std::vector<std::string>{"out.bin"} : std::vector<std::string>{});
  }
  EXPECT_EQ(Movie().Callbacks().size(), 1u);  // the unregistered function was tried once
}

TEST_F(DownloadTest, WrongArgumentCountsStartNothing) {
  Serve("/small", std::make_shared<const std::string>(Entity(3000)));
  server.Start();
  std::string url = Str(server.Url("/small"));
  EXPECT_EQ(Call(Invoke("HTTPDownload", {url, Str("out.bin"), Str("null")})), std::nullopt);
  EXPECT_EQ(Call(Invoke("HTTPDownload", {url, Str("out.bin"), Str("null"), Str("1"), Str("1")})), std::nullopt);
  EXPECT_TRUE(bridge->FDownManagers.empty());
  EXPECT_THAT(Ranges(), IsEmpty());
}

TEST_F(DownloadTest, TheFileNameIsTakenInTheExecutablesFolderAndNeverOutsideIt) {
  auto entity = std::make_shared<const std::string>(Entity(3000));
  Serve("/small", entity);
  server.Start();
  std::filesystem::create_directory(InFolder("Sub"));
  std::ofstream(InFolder("old.bin")) << "an older file";

  struct Case {
    const char* saveAs;
    const char* written;  // where the file lands, or nullptr
    bool starts = true;   // whether a download starts at all
  };
  const Case cases[] = {
      {"sub\\f.bin", "Sub/f.bin"},  // backslashes separate folders; case is matched
      {"old.bin", "old.bin"},       // an existing file is replaced
      {"missing\\f.bin", nullptr},  // the folder is not made
      // A name that leaves the folder, or an absolute one, starts nothing.
      {"..\\escape.bin", nullptr, false},
      {"sub/../../escape.bin", nullptr, false},
      {"/abs.bin", nullptr, false},
      {"C:\\abs.bin", nullptr, false},
      {"\\\\server\\share\\abs.bin", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveAs);
    ForgetRanges();
    Download(server.Url("/small"), c.saveAs, "null", "2");
    EXPECT_EQ(bridge->FDownManagers.size(), c.starts ? 1u : 0u);
    ASSERT_TRUE(WaitForDownloads());
    EXPECT_EQ(Ranges().empty(), !c.starts);
    if (c.written) {
      EXPECT_EQ(ReadFile(c.written), *entity);
    }
  }
  EXPECT_THAT(FolderEntries(), ElementsAre("Sub", "Sub/f.bin", "old.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "escape.bin"));
}

TEST_F(DownloadTest, ATargetThatCannotBeWrittenIsReportedAsAFailureAndKeepsWhatWasThere) {
  auto entity = std::make_shared<const std::string>(Entity(300000));
  Serve("/entity", entity);
  server.Start();
  Movie().Register("onProgress");
  std::filesystem::create_directory(InFolder("Folder"));
  std::ofstream(InFolder("Folder/inside.txt")) << "kept";
  std::ofstream(InFolder("readonly.bin")) << "read-only content";
  std::filesystem::permissions(InFolder("readonly.bin"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
  const auto before = FolderEntries();

  const char* targets[] = {"folder", "readonly.bin", "missing\\f.bin", ""};
  for (const char* saveAs : targets) {
    SCOPED_TRACE(saveAs);
    Movie().ClearCallbacks();
    Download(server.Url("/entity"), saveAs, "onProgress", "2");
    ASSERT_TRUE(WaitForDownloads());
    std::vector<Report> reports = Reports();
    ASSERT_GE(reports.size(), 2u);
    // The blocks came in as usual; then the failure alone, never after a `size, size`.
    EXPECT_EQ(reports.back(), (Report{server.Url("/entity"), -1, -1}));
    reports.pop_back();
    ExpectGrowing(reports, server.Url("/entity"), 300000);
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(ReadFile("readonly.bin"), "read-only content");
    EXPECT_EQ(ReadFile("Folder/inside.txt"), "kept");
  }
}

TEST_F(DownloadTest, AFailingBlockIsRetriedWithGrowingBoundedPausesUntilTheBridgeStopsIt) {
  using namespace std::chrono;
  server.server.Get("/failing", [this](const httplib::Request& req, httplib::Response& res) {
    if (req.method == "HEAD") return res.set_content(std::string(1000, 'a'), "application/octet-stream");
    std::lock_guard lock(mutex);
    attemptTimes.push_back(steady_clock::now());
    res.status = 503;
  });
  server.Start();
  host->NetSettings().firstRetryPause = milliseconds(20);
  host->NetSettings().longestRetryPause = milliseconds(80);

  Download(server.Url("/failing"), "out.bin", "null", "1");
  ASSERT_TRUE(PumpUntil(
      [&] {
        std::lock_guard lock(mutex);
        return attemptTimes.size() >= 6;
      },
      seconds(10)));
  bridge.reset();  // a block that never succeeds runs until its bridge goes

  std::lock_guard lock(mutex);
  const milliseconds least[] = {milliseconds(20), milliseconds(40), milliseconds(80), milliseconds(80),
                                milliseconds(80)};
  for (std::size_t i = 0; i < std::size(least); ++i)
    EXPECT_GE(attemptTimes[i + 1] - attemptTimes[i], least[i]) << "pause before attempt " << i + 2;
  EXPECT_THAT(FolderEntries(), IsEmpty());
}

TEST_F(DownloadTest, EveryDownloadFromAServerThatAnswersAtOnceEndsWithOneWholeReportOrAFailureAlone) {
  // Blocks that are all in before the manager first looks must still be told, once, and only
  // after the file is in place. The server answers at once and closes each connection, with and
  // without range support, as small development servers do.
  auto small = std::make_shared<const std::string>(Entity(100000, 3));  // one block
  auto large = std::make_shared<const std::string>(Entity(700000, 4));  // four blocks
  for (auto [path, entity] : {std::pair{"/small", small}, std::pair{"/large", large}}) {
    for (bool ranges : {true, false}) {
      server.server.Get(std::string(path) + (ranges ? "" : "-noranges"),
                        [entity, ranges](const httplib::Request& req, httplib::Response& res) {
                          if (!ranges) IgnoreRange(req);
                          res.set_header("Connection", "close");
                          res.set_content(*entity, "application/octet-stream");
                        });
    }
  }
  server.Start();
  Movie().Register("onProgress");

  struct Case {
    const char* path;
    const char* blocks;
    std::shared_ptr<const std::string> entity;
  };
  const Case cases[] = {{"/small", "1", small},
                        {"/small-noranges", "1", small},
                        {"/large", "4", large},
                        {"/large-noranges", "4", large}};
  const int kRounds = 55;  // 220 downloads that succeed, 55 that cannot write their file
  for (int round = 0; round < kRounds; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + " round " + std::to_string(round));
      Movie().ClearCallbacks();
      Download(server.Url(c.path), "out.bin", "onProgress", c.blocks);
      ASSERT_TRUE(WaitForDownloads());
      ExpectSucceeded(Reports(), server.Url(c.path), static_cast<long long>(c.entity->size()));
      ASSERT_TRUE(ReadFile("out.bin") == *c.entity);
    }
    const Case& c = cases[round % 4];
    SCOPED_TRACE(std::string(c.path) + " into a missing folder, round " + std::to_string(round));
    Movie().ClearCallbacks();
    Download(server.Url(c.path), "missing/out.bin", "onProgress", c.blocks);
    ASSERT_TRUE(WaitForDownloads());
    std::vector<Report> reports = Reports();
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), (Report{server.Url(c.path), -1, -1}));
    reports.pop_back();
    ExpectGrowing(reports, server.Url(c.path), static_cast<long long>(c.entity->size()));
  }
}

TEST_F(DownloadTest, TwoDownloadsRunSideBySideEachWithItsOwnReportsAndFile) {
  auto first = std::make_shared<const std::string>(Entity(700000, 1));
  auto second = std::make_shared<const std::string>(Entity(500000, 2));
  Serve("/first", first);
  Serve("/second", second);
  server.Start();
  Movie().Register("onFirst");
  Movie().Register("onSecond");

  Download(server.Url("/first"), "first.bin", "onFirst", "4");
  Download(server.Url("/second"), "second.bin", "onSecond", "3");
  EXPECT_EQ(bridge->FDownManagers.size(), 2u);  // listed until each has ended
  ASSERT_TRUE(WaitForDownloads());

  EXPECT_TRUE(ReadFile("first.bin") == *first);
  EXPECT_TRUE(ReadFile("second.bin") == *second);
  ExpectSucceeded(Reports("onFirst"), server.Url("/first"), 700000);
  ExpectSucceeded(Reports("onSecond"), server.Url("/second"), 500000);
  EXPECT_EQ(Ranges().size(), 4u + 3u);
}

TEST_F(DownloadTest, AFileAtTheTargetOutlivesADownloadThatFailsOrIsStoppedAndNoTemporaryFileStays) {
  auto entity = std::make_shared<const std::string>(Entity(1000000));
  Serve("/entity", entity);
  ServeHeld("/held", entity);
  server.Start();
  Movie().Register("onProgress");
  host->NetSettings().block.stall = {};
  std::ofstream(InFolder("out.bin")) << "the older file";

  // The first report fails (no such movie function) once the blocks are under way.
  Download(server.Url("/entity"), "out.bin", "unregistered", "4");
  ASSERT_TRUE(WaitForDownloads());
  EXPECT_EQ(ReadFile("out.bin"), "the older file");
  EXPECT_THAT(FolderEntries(), ElementsAre("out.bin"));

  // Blocks that have begun are written beside the target, which keeps its content meanwhile.
  Download(server.Url("/held"), "out.bin", "onProgress", "4");
  ASSERT_TRUE(PumpUntil([&] { return !Reports().empty() && Reports().back().done > 0; }, std::chrono::seconds(10)));
  EXPECT_EQ(FolderEntries().size(), 2u);
  EXPECT_EQ(ReadFile("out.bin"), "the older file");
  bridge.reset();  // stops the download
  EXPECT_EQ(ReadFile("out.bin"), "the older file");
  EXPECT_THAT(FolderEntries(), ElementsAre("out.bin"));
}

TEST_F(DownloadTest, TwoDownloadsToOneTargetEachWriteAFileOfTheirOwnAndTheLastInIsKept) {
  auto first = std::make_shared<const std::string>(Entity(700000, 1));
  auto second = std::make_shared<const std::string>(Entity(500000, 2));
  Serve("/first", first);
  Serve("/second", second);
  server.Start();

  Download(server.Url("/first"), "same.bin", "null", "4");
  Download(server.Url("/second"), "same.bin", "null", "3");
  ASSERT_TRUE(WaitForDownloads());

  std::optional<std::string> kept = ReadFile("same.bin");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(*kept == *first || *kept == *second);  // whole, never a mix of the two
  EXPECT_THAT(FolderEntries(), ElementsAre("same.bin"));
}

}  // namespace
}  // namespace gk::test
