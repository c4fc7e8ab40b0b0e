// The player view against the real Ruffle player in a real web process, on a real X display.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/glib_wait.h"
#include "support/temp_folder.h"
#include "flash_view.h"
#include "screen_reads.h"
#include "test_movies.h"

namespace gk::gtk {
namespace {

using test::DarkShare;
using test::Invoke;
using test::Near;
using test::RunUntil;
using test::ScreenPixel;

// A shown window holding one player view that records every request it gets and answers from
// a table of replies (or a handler) by command name.
struct Harness {
  FlashView view;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  std::vector<std::string> requests;
  std::map<std::string, std::string> replies;
  std::map<std::string, std::function<std::optional<std::string>()>> handlers;

  explicit Harness(bool show = true) : Harness(FlashContext::Shared(), show) {}
  explicit Harness(FlashContext& context, bool show = true) : view(context) {
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 200);
    gtk_container_add(GTK_CONTAINER(window), view.Widget());
    if (show) gtk_widget_show_all(window);
    view.OnFlashCall = [this](const std::string& request) -> std::optional<std::string> {
      requests.push_back(request);
      const auto start = request.find("name=\"") + 6;
      const std::string name = request.substr(start, request.find('"', start) - start);
      if (auto h = handlers.find(name); h != handlers.end()) return h->second();
      if (auto r = replies.find(name); r != replies.end()) return r->second;
      return std::nullopt;
    };
  }
  ~Harness() { gtk_widget_destroy(window); }

  bool Saw(const std::string& request) const {
    for (const auto& r : requests)
      if (r == request) return true;
    return false;
  }
  bool WaitFor(const std::string& request, int timeoutMs = 20000) {
    return RunUntil([&] { return Saw(request); }, timeoutMs);
  }
  std::string Last() const { return requests.empty() ? std::string() : requests.back(); }
};

// The byte code gkswf writes for the constructs beyond the basics (Enumerate2, Try, Throw,
// InstanceOf, the bit operators, GetTime, StringExtract, ...) runs in the real player as in
// the compiler's own test machine (tests/tools/compiler_constructs_test.cpp).
TEST(FlashView, CompiledConstructsRunInThePlayer) {
  Harness h;
  h.view.LoadMovie(test::ConstructsMovie());
  ASSERT_TRUE(RunUntil([&] { return !h.requests.empty(); }, 20000));
  EXPECT_EQ(
      h.requests.front(),
      Invoke("Results",
             "<string>one two /two /other three|3|2 true|none string|00 10 |1 caught big 5 "
             "finally|cleanup|ret|i0|f0|c1|f1|i2|f2|2 7 5 -6 16 -4 15|16|true false|true "
             "false|true|undefined|6,4|Ab|number true|true|3 -3 A 97 5 ell|4 文a 20013 文|two|_level0|25</string>"));
}

TEST(FlashView, MovieCallsReachTheHostAsExactRequestTextAndRepliesComeBackTyped) {
  Harness h;
  h.view.LoadMovie(test::ProtocolMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Started")));

  // Every argument kind, encoded as the Flash external-interface format does.
  EXPECT_TRUE(h.Saw(Invoke("Args",
                           "<string>Tom &amp; &lt;Jerry&gt; &quot;q&quot; &apos;a&apos;</string>"
                           "<number>300</number><number>-1.5</number><true/><false/><null/><undefined/>"
                           "<array><property id=\"0\"><number>1</number></property>"
                           "<property id=\"1\"><string>x</string></property></array>"
                           "<object><property id=\"k\"><number>2</number></property></object>")))
      << h.requests.front();
  // A name that is not a JavaScript identifier reaches the host unchanged.
  EXPECT_TRUE(h.Saw(Invoke("alert(1);//")));

  // Each reply form arrives in the movie as the right type: probe() calls Probe and reports
  // typeof and value of what it got (host -> movie -> host).
  const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
      {"<number>5</number>", "<string>number</string><number>5</number>"},
      {"<number>-2.25</number>", "<string>number</string><number>-2.25</number>"},
      {"<string>a &lt;b&gt; &amp; c</string>", "<string>string</string><string>a &lt;b&gt; &amp; c</string>"},
      {"<string>&#65;&#x42; \xC3\xA9</string>", "<string>string</string><string>AB \xC3\xA9</string>"},
      {"<true/>", "<string>boolean</string><true/>"},
      {"<false/>", "<string>boolean</string><false/>"},
      {"<null/>", "<string>null</string><null/>"},
      {"<undefined/>", "<string>undefined</string><undefined/>"},
      {std::nullopt, "<string>undefined</string><undefined/>"},
      {"<array><property id=\"0\"><number>7</number></property></array>",
       "<string>object</string><array><property id=\"0\"><number>7</number></property></array>"},
  };
  for (const auto& [reply, report] : cases) {
    h.handlers["Probe"] = [reply = reply] { return reply; };
    h.requests.clear();
    const std::string result = h.view.CallFunction(Invoke("probe"));
    ASSERT_EQ(h.requests.size(), 2u) << reply.value_or("(no reply)");
    EXPECT_EQ(h.requests[0], Invoke("Probe"));
    EXPECT_EQ(h.requests[1], Invoke("Report", report)) << reply.value_or("(no reply)");
    // What the movie function returned comes back to the host in the same encoding.
    const size_t typeEnd = report.find("</string>") + 9;
    EXPECT_EQ(result, report.substr(typeEnd));
  }

  // An error in the host's handler ends that request with no reply; nothing leaks into the movie.
  h.handlers["Probe"] = []() -> std::optional<std::string> { throw std::runtime_error("host failed"); };
  h.requests.clear();
  EXPECT_EQ(h.view.CallFunction(Invoke("probe")), "<undefined/>");
  EXPECT_EQ(h.Last(), Invoke("Report", "<string>undefined</string><undefined/>"));

  // burst(n): n calls in a row from one movie function.
  h.requests.clear();
  h.view.CallFunction(Invoke("burst", "<number>3</number>"));
  EXPECT_EQ(h.requests, std::vector<std::string>(3, Invoke("Ping")));
}

TEST(FlashView, CallsNestBothWays) {
  Harness h;
  h.view.LoadMovie(test::ProtocolMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Started")));
  // host -> deep() -> Deep -> host -> twice(21) -> 42 -> back out through every level.
  int depthSeen = 0;
  h.handlers["Deep"] = [&]() -> std::optional<std::string> {
    ++depthSeen;
    return h.view.CallFunction(Invoke("twice", "<number>21</number>"));
  };
  EXPECT_EQ(h.view.CallFunction(Invoke("deep")), "<number>42</number>");
  EXPECT_EQ(depthSeen, 1);
  // And three levels down: deep() -> Deep -> deep() -> Deep -> twice(4).
  int calls = 0;
  h.handlers["Deep"] = [&]() -> std::optional<std::string> {
    if (++calls == 1) return h.view.CallFunction(Invoke("deep"));
    return h.view.CallFunction(Invoke("twice", "<number>4</number>"));
  };
  EXPECT_EQ(h.view.CallFunction(Invoke("deep")), "<number>8</number>");
  EXPECT_EQ(calls, 2);
}

TEST(FlashView, CallingAFunctionTheMovieNeverRegisteredThrows) {
  Harness h;
  h.view.LoadMovie(test::ProtocolMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Started")));
  EXPECT_THROW(h.view.CallFunction(Invoke("noSuchFunction")), std::runtime_error);
  // Names of things the player element has but the movie did not register are not callable.
  EXPECT_THROW(h.view.CallFunction(Invoke("remove")), std::runtime_error);
  EXPECT_THROW(h.view.CallFunction(Invoke("toString")), std::runtime_error);
  // The view still works afterwards.
  EXPECT_EQ(h.view.CallFunction(Invoke("twice", "<number>3</number>")), "<number>6</number>");
}

TEST(FlashView, GlobalsAndCallbacksSurviveReplacingLevelZero) {
  Harness h;
  h.view.LoadMovie(test::GlobalSetterMovie("kept"));
  ASSERT_TRUE(h.WaitFor(Invoke("First", "<string>kept</string>")));
  h.view.LoadMovie(test::GlobalReaderMovie("Second"));
  ASSERT_TRUE(h.WaitFor(Invoke("Second", "<string>kept</string><string>undefined</string>"))) << h.Last();
  // The replaced movie's callback still runs.
  EXPECT_EQ(h.view.CallFunction(Invoke("oldFn")), "<string>old</string>");

  // Once more, from a file.
  char path[] = "/tmp/gk-movie-XXXXXX";
  int fd = g_mkstemp(path);
  ASSERT_GE(fd, 0);
  const auto bytes = test::GlobalReaderMovie("Third");
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  h.view.LoadMovieFile(path);
  const bool third = h.WaitFor(Invoke("Third", "<string>kept</string><string>undefined</string>"));
  unlink(path);
  ASSERT_TRUE(third) << h.Last();
  EXPECT_EQ(h.view.CallFunction(Invoke("oldFn")), "<string>old</string>");
  EXPECT_THROW(h.view.LoadMovieFile("/nonexistent/movie.swf"), std::runtime_error);
}

TEST(FlashView, OperationsGivenAtOnceRunInTurnEachAfterTheMovieBeforeHasEnteredItsFirstFrame) {
  // Nothing waits between them: each load holds back what follows until the page says its movie
  // has arrived and run its first frame's script.
  Harness h;
  h.view.LoadMovie(test::GlobalSetterMovie("first"));
  h.view.LoadMovie(test::GlobalReaderMovie("Second"));
  h.view.LoadMovie(test::TimelineMovie());
  h.view.Play();
  ASSERT_TRUE(h.WaitFor(Invoke("Frame", "<number>2</number>"))) << h.Last();
  EXPECT_EQ(h.requests,
            (std::vector<std::string>{Invoke("First", "<string>first</string>"),
                                      Invoke("Second", "<string>first</string><string>undefined</string>"),
                                      Invoke("Frame", "<number>1</number>"), Invoke("Frame", "<number>2</number>")}));
}

TEST(FlashView, AMovieThatNeverArrivesHoldsBackWhatFollowsOnlyForAWhile) {
  Harness h;
  h.view.LoadMovie(test::ProtocolMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Started")));
  h.requests.clear();
  const std::string text = "not a movie";
  h.view.LoadMovie(std::vector<std::uint8_t>(text.begin(), text.end()));
  h.view.LoadMovie(test::ProtocolMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Started"), 30000)) << h.Last();
}

TEST(FlashView, PlayStopRewindAndGotoFrameDriveTheRootTimeline) {
  Harness h;
  h.view.LoadMovie(test::TimelineMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Frame", "<number>1</number>")));
  h.requests.clear();
  h.view.Play();
  ASSERT_TRUE(h.WaitFor(Invoke("Frame", "<number>2</number>")));
  h.view.GotoFrame(2);
  ASSERT_TRUE(h.WaitFor(Invoke("Frame", "<number>3</number>")));
  h.requests.clear();
  h.view.Rewind();
  ASSERT_TRUE(h.WaitFor(Invoke("Frame", "<number>1</number>")));
  // Stopped on frame 1: nothing else arrives.
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(h.requests.size(), 1u);
}

TEST(FlashView, MovieKeepsRunningInAHiddenWindow) {
  // Never shown, and shown then hidden: the timeline goes on either way.
  for (bool shownFirst : {false, true}) {
    Harness h(shownFirst);
    int ticks = 0;
    h.handlers["Tick"] = [&]() -> std::optional<std::string> {
      ++ticks;
      return std::nullopt;
    };
    h.view.LoadMovie(test::TickerMovie(30));
    ASSERT_TRUE(RunUntil([&] { return ticks > 0; })) << "shown first: " << shownFirst;
    gtk_widget_hide(h.window);
    RunUntil([] { return false; }, 300);
    const int before = ticks;
    // 15 ticks a second when the machine is idle; a paused movie gives none and one throttled
    // to the timers of a hidden page about one a second, so 12 within 6 s tells them apart even
    // on a busy machine.
    EXPECT_TRUE(RunUntil([&] { return ticks - before >= 12; }, 6000))
        << "shown first: " << shownFirst << ", ticks: " << ticks - before;
  }
}

TEST(FlashView, AMovieThatReplacedTheLoaderRunsAtItsOwnFrameRate) {
  // The loader runs at 24 frames a second; this movie at 4, calling Tick every other frame.
  Harness h;
  int ticks = 0;
  h.handlers["Tick"] = [&]() -> std::optional<std::string> {
    ++ticks;
    return std::nullopt;
  };
  h.view.LoadMovie(test::TickerMovie(4));
  ASSERT_TRUE(RunUntil([&] { return ticks > 0; }));
  const int before = ticks;
  RunUntil([] { return false; }, 3000);
  // 6 in 3 s at its own rate; at the loader's 24 frames a second it would be 36. A busy machine
  // may give fewer, never more.
  EXPECT_GE(ticks - before, 1);
  EXPECT_LE(ticks - before, 8);
}

TEST(FlashView, AViewMayBeDestroyedFromInsideItsOwnFlashCall) {
  // As a Close command does: the window and its view go away while the movie waits for the reply.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto view = std::make_unique<FlashView>();
  gtk_container_add(GTK_CONTAINER(window), view->Widget());
  gtk_widget_show_all(window);
  bool closed = false;
  view->OnFlashCall = [&](const std::string& request) -> std::optional<std::string> {
    if (request == Invoke("Started")) {
      view.reset();
      gtk_widget_destroy(window);
      closed = true;
    }
    return std::nullopt;
  };
  view->LoadMovie(test::ProtocolMovie());
  // Queued behind the first movie, whose arrival the page tells after the view has gone.
  view->LoadMovie(test::TimelineMovie());
  ASSERT_TRUE(RunUntil([&] { return closed; }));
  RunUntil([] { return false; }, 500);

  // The shared player goes on serving other views.
  Harness h;
  h.view.LoadMovie(test::ProtocolMovie());
  ASSERT_TRUE(h.WaitFor(Invoke("Started")));
  EXPECT_EQ(h.view.CallFunction(Invoke("twice", "<number>5</number>")), "<number>10</number>");
}

// A folder for Ruffle's files in the temporary directory, empty until Fill() links the real
// ones (those beside the test) into it.
struct RuffleFolder {
  test::TempFolder folder;
  std::string path = folder.Dir().string();
  void Fill() {
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    gchar* dir = g_path_get_dirname(exe);
    const std::string real = std::string(dir) + "/ruffle";
    g_free(dir);
    g_free(exe);
    for (const std::string& name : Names(real)) symlink((real + "/" + name).c_str(), (path + "/" + name).c_str());
  }
  void Write(const std::string& name, const std::string& text) {
    g_file_set_contents((path + "/" + name).c_str(), text.data(), static_cast<gssize>(text.size()), nullptr);
  }
  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (GDir* dir = g_dir_open(folder.c_str(), 0, nullptr)) {
      while (const gchar* name = g_dir_read_name(dir)) names.emplace_back(name);
      g_dir_close(dir);
    }
    return names;
  }
};

struct StartProblem {
  std::string message;
  bool retrying;
};

TEST(FlashView, APlayerThatFailedToStartIsStartedAgainAndSaysSo) {
  // Ruffle's files are not there at first: the page fails at once, says so, and is loaded again,
  // by which time they are; the movie that waited then plays.
  RuffleFolder ruffle;
  FlashContextOptions options;
  options.ruffleDir = ruffle.path;
  options.warmSpare = false;
  FlashContext context(options);
  std::vector<StartProblem> problems;
  {
    Harness h(context);
    h.view.SetStartProblemHandler([&](const std::string& message, bool retrying) {
      problems.push_back({message, retrying});
      ruffle.Fill();
    });
    h.view.LoadMovie(test::ProtocolMovie());
    ASSERT_TRUE(h.WaitFor(Invoke("Started"))) << (problems.empty() ? "no problem told" : problems.back().message);
    EXPECT_EQ(h.view.CallFunction(Invoke("twice", "<number>4</number>")), "<number>8</number>");
  }
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_TRUE(problems[0].retrying);
  EXPECT_NE(problems[0].message.find("the player did not start ("), std::string::npos) << problems[0].message;
  EXPECT_NE(problems[0].message.find("starting the player again (attempt 2 of 3)"), std::string::npos)
      << problems[0].message;
}

TEST(FlashView, APlayerThatNeverStartsIsTriedABoundedNumberOfTimesAndSaysItGaveUp) {
  struct Case {
    const char* what;
    const char* ruffleJs;  // nullptr: no Ruffle at all
    int timeoutMs;
    const char* why;  // in the messages
  };
  const Case cases[] = {
      // The page fails at once with an error.
      {"no Ruffle", nullptr, 30000, "RufflePlayer.newest"},
      // A player that never answers: only the start timer notices.
      {"a Ruffle that never starts",
       "window.RufflePlayer = { newest: () => ({ createPlayer: () =>"
       " Object.assign(document.createElement('div'), { ruffle: () => ({ load: () => new Promise(() => {}) }) }) }) };",
       200, "no answer from the loader movie within"},
  };
  for (const Case& c : cases) {
    RuffleFolder ruffle;
    if (c.ruffleJs) ruffle.Write("ruffle.js", c.ruffleJs);
    FlashContextOptions options;
    options.ruffleDir = ruffle.path;
    options.warmSpare = false;
    options.startTimeoutMs = c.timeoutMs;
    options.startAttempts = 2;
    options.startBound = 1;
    FlashContext context(options);
    std::vector<StartProblem> problems, behind_problems;
    Harness h(context);
    // A second view waits for its turn behind the first: it gets its own attempts once the
    // first has given up, its wait not counted against them.
    Harness behind(context);
    h.view.SetStartProblemHandler([&](const std::string& message, bool retrying) {
      problems.push_back({message, retrying});
    });
    behind.view.SetStartProblemHandler([&](const std::string& message, bool retrying) {
      behind_problems.push_back({message, retrying});
    });
    h.view.LoadMovie(test::ProtocolMovie());
    ASSERT_TRUE(RunUntil([&] { return problems.size() >= 2 && behind_problems.size() >= 2; }, 40000)) << c.what;
    RunUntil([] { return false; }, 1000);  // and no further attempt
    EXPECT_EQ(behind_problems.size(), 2u) << c.what;
    EXPECT_EQ(context.PageLoads(), 4u) << c.what;
    ASSERT_EQ(problems.size(), 2u) << c.what;
    EXPECT_TRUE(problems[0].retrying) << c.what;
    EXPECT_NE(problems[0].message.find("starting the player again (attempt 2 of 2)"), std::string::npos)
        << c.what << ": " << problems[0].message;
    EXPECT_FALSE(problems[1].retrying) << c.what;
    EXPECT_NE(problems[1].message.find("the player could not start ("), std::string::npos)
        << c.what << ": " << problems[1].message;
    EXPECT_NE(problems[1].message.find(") after 2 attempts"), std::string::npos)
        << c.what << ": " << problems[1].message;
    for (const StartProblem& p : problems)
      EXPECT_NE(p.message.find(c.why), std::string::npos) << c.what << ": " << p.message;
    EXPECT_FALSE(h.view.Ready()) << c.what;
    EXPECT_TRUE(h.requests.empty()) << c.what;
  }
}

// Shows the harness's window at 100,100, undecorated, with a transparent view.
void ShowTransparent(Harness& h) {
  gtk_window_set_decorated(GTK_WINDOW(h.window), FALSE);
  gtk_window_move(GTK_WINDOW(h.window), 100, 100);
  ASSERT_TRUE(FlashView::UseRgbaVisual(h.window));
  h.view.SetTransparent(true);
  gtk_widget_show_all(h.window);
}

// Views made together, each in a window of its own, on a context of their own.
struct Burst {
  FlashContext context;
  std::vector<std::unique_ptr<Harness>> views;
  std::vector<std::vector<std::string>> notices;  // each view's start notices

  Burst(int bound, int count) : context(Options(bound)), notices(count) {
    for (int i = 0; i < count; ++i) {
      views.push_back(std::make_unique<Harness>(context));
      views.back()->view.SetStartNoticeHandler([this, i](const std::string& m) { notices[i].push_back(m); });
      views.back()->view.LoadMovie(test::ProtocolMovie());
    }
  }
  static FlashContextOptions Options(int bound) {
    FlashContextOptions options;
    options.warmSpare = false;
    options.startBound = bound;
    return options;
  }
  // Views whose page has begun to load and whose player has not called in yet.
  int Starting() const {
    int n = 0;
    for (const auto& h : views)
      if (h && webkit_web_view_get_uri(WEBKIT_WEB_VIEW(h->view.Widget())) && !h->view.Ready()) ++n;
    return n;
  }
  bool AllPlaying() const {
    for (const auto& h : views)
      if (h && !h->Saw(Invoke("Started"))) return false;
    return true;
  }
};

TEST(FlashView, EveryViewOfABurstPlaysWithNoMoreThanTheBoundStartingAtOnce) {
  struct Case {
    int bound, views;
  };
  for (const Case c : {Case{1, 3}, Case{2, 4}}) {
    Burst burst(c.bound, c.views);
    int most = 0;
    EXPECT_TRUE(RunUntil(
        [&] {
          most = std::max(most, burst.Starting());
          return burst.AllPlaying();
        },
        120000))
        << c.views << " views, bound " << c.bound;
    EXPECT_EQ(most, c.bound) << c.views << " views";
    EXPECT_EQ(burst.context.PageLoads(), static_cast<std::uint64_t>(c.views));
    // Those beyond the bound waited, and said so as they waited and as they started.
    for (int i = 0; i < c.views; ++i) {
      const auto& told = burst.notices[i];
      if (i < c.bound) {
        EXPECT_TRUE(told.empty()) << "view " << i << ": " << told.front();
        continue;
      }
      ASSERT_EQ(told.size(), 2u) << "view " << i;
      EXPECT_NE(told[0].find("the player waits for its turn to start (" + std::to_string(i) + " page"),
                std::string::npos)
          << told[0];
      EXPECT_NE(told[1].find("the player starts after waiting "), std::string::npos) << told[1];
    }
    // Every movie answers its host.
    for (auto& h : burst.views)
      EXPECT_EQ(h->view.CallFunction(Invoke("twice", "<number>2</number>")), "<number>4</number>");
  }
}

TEST(FlashView, AViewClosedWhileItsPageWaitsNeverStartsIt) {
  // One start at a time: the first starts, the two others wait.
  Burst burst(1, 3);
  EXPECT_EQ(burst.context.PageLoads(), 1u);
  // Closed while waiting: its page is never loaded. Closed while starting: its turn goes on.
  burst.views[1].reset();
  burst.views[0].reset();
  ASSERT_TRUE(RunUntil([&] { return burst.AllPlaying(); }, 60000));
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(burst.context.PageLoads(), 2u);
}

TEST(FlashView, TransparentViewShowsTheDesktopWhereTheMovieDrawsNothing) {
  constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
  // What the desktop shows where the window will be, once the windows of the tests before have
  // left the screen (their unmapping and the compositor's repaint need the GUI loop to run).
  RunUntil([] { return false; }, 500);
  const std::uint32_t desktop = ScreenPixel(250, 200);
  ASSERT_FALSE(Near(desktop, kRed, 24) || Near(desktop, kGreen, 24)) << std::hex << desktop;
  Harness h(false);
  ASSERT_NO_FATAL_FAILURE(ShowTransparent(h));
  // A green-background stage with a red left half.
  h.view.LoadMovie(test::RectangleMovie(200, 200, 0, 0, 100, 200, kRed, kGreen));
  ASSERT_TRUE(h.WaitFor(Invoke("Drawn")));
  int x = 0, y = 0;
  // Each look at the screen first lets the GUI loop run, which puts the view's frames on screen.
  const auto left = [&] {
    RunUntil([] { return false; }, 100);
    return ScreenPixel(x + 50, y + 100);
  };
  const auto right = [&] {
    RunUntil([] { return false; }, 100);
    return ScreenPixel(x + 150, y + 100);
  };
  ASSERT_TRUE(RunUntil(
      [&] {
        gdk_window_get_origin(gtk_widget_get_window(h.view.Widget()), &x, &y);
        return Near(left(), kRed, 24);
      },
      10000))
      << std::hex << left() << " at " << std::dec << x << "," << y
      << (system("import -window root /tmp/gk-transparent-fail.png") == 0
              ? " (screenshot in /tmp/gk-transparent-fail.png)"
              : "");
  ASSERT_EQ(x + 150, 250);
  ASSERT_EQ(y + 100, 200);
  EXPECT_TRUE(RunUntil([&] { return Near(right(), desktop, 24); }, 5000)) << std::hex << right();

  // Opaque: the movie's own background fills the rest.
  h.view.SetTransparent(false);
  EXPECT_TRUE(RunUntil([&] { return Near(right(), kGreen, 24); }, 5000)) << std::hex << right();
  EXPECT_TRUE(Near(left(), kRed, 24)) << std::hex << left();
}

// The host draws a view only once its page has painted since the view was shown (WebKit would
// otherwise hold the host up waiting for a picture): hidden and shown again, the page tells it
// again, and the movie shows again.
TEST(FlashView, AWindowHiddenAndShownAgainShowsItsMovieAgain) {
  constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
  for (bool transparent : {false, true}) {
    Harness h(false);
    if (transparent) {
      ASSERT_NO_FATAL_FAILURE(ShowTransparent(h));
    } else {
      gtk_window_set_decorated(GTK_WINDOW(h.window), FALSE);
      gtk_window_move(GTK_WINDOW(h.window), 100, 100);
      gtk_widget_show_all(h.window);
    }
    h.view.LoadMovie(test::RectangleMovie(200, 200, 0, 0, 100, 200, kRed, kGreen));
    ASSERT_TRUE(h.WaitFor(Invoke("Drawn")));
    const auto left = [&] {
      RunUntil([] { return false; }, 100);
      int x = 0, y = 0;
      gdk_window_get_origin(gtk_widget_get_window(h.view.Widget()), &x, &y);
      return ScreenPixel(x + 50, y + 100);
    };
    for (int shown = 1; shown <= 2; ++shown) {
      EXPECT_TRUE(RunUntil([&] { return Near(left(), kRed, 24); }, 10000))
          << "transparent: " << transparent << ", shown " << shown << " times: " << std::hex << left();
      gtk_widget_hide(h.window);
      RunUntil([] { return false; }, 300);
      gtk_widget_show_all(h.window);
    }
  }
}

TEST(FlashView, TransparentViewBlendsHalfTransparentPixelsWithTheDesktop) {
  struct Case {
    const char* what;
    std::uint32_t rgb;
    int fillAlpha, clipAlpha;
  };
  const Case cases[] = {
      {"white filled at alpha 100", 0xFFFFFF, 100, 100}, {"white filled at alpha 60", 0xFFFFFF, 60, 100},
      {"white filled at alpha 30", 0xFFFFFF, 30, 100},   {"white clip at _alpha 50", 0xFFFFFF, 100, 50},
      {"red filled at alpha 50", 0xFF0000, 50, 100},     {"white filled at alpha 0", 0xFFFFFF, 0, 100},
  };
  // One 30-pixel square per case, in a row across the view.
  std::vector<test::Square> squares;
  for (const Case& c : cases)
    squares.push_back({static_cast<int>(squares.size()) * 30, 80, 30, c.rgb, c.fillAlpha, c.clipAlpha});
  const auto centre = [](std::size_t i) { return std::pair{100 + static_cast<int>(i) * 30 + 15, 100 + 95}; };
  // The desktop is one colour; read far from where the windows of other tests may still show.
  const std::uint32_t desktop = ScreenPixel(1200, 1000);
  ASSERT_FALSE(Near(desktop, 0xFFFFFF, 48) || Near(desktop, 0xFF0000, 48)) << std::hex << desktop;

  Harness h(false);
  ASSERT_NO_FATAL_FAILURE(ShowTransparent(h));
  h.view.LoadMovie(test::SquaresMovie(squares));
  ASSERT_TRUE(h.WaitFor(Invoke("Drawn")));
  const auto pixel = [&](std::size_t i) { return ScreenPixel(centre(i).first, centre(i).second); };
  ASSERT_TRUE(RunUntil([&] { return Near(pixel(0), 0xFFFFFF, 8); }, 10000)) << std::hex << pixel(0);
  // Where alpha is lost, every frame drawn over the last makes a half-transparent pixel more
  // opaque: look once many frames have passed.
  RunUntil([] { return false; }, 1000);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const double alpha = cases[i].fillAlpha / 100.0 * cases[i].clipAlpha / 100.0;
    const std::uint32_t expected = test::Blend(cases[i].rgb, desktop, alpha);
    EXPECT_TRUE(Near(pixel(i), expected, 6))
        << cases[i].what << ": " << std::hex << pixel(i) << " instead of " << expected;
  }
}

TEST(FlashView, DeviceTextShowsLatinAndChineseLetters) {
  // The player's own font has Latin letters only: Chinese shows when the desktop's font is used.
  for (const char* text : {"Hello", "\u4F60\u597D"}) {
    Harness h(false);
    gtk_window_set_decorated(GTK_WINDOW(h.window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(h.window), 200, 100);
    gtk_window_move(GTK_WINDOW(h.window), 100, 100);
    gtk_widget_show_all(h.window);
    h.view.LoadMovie(test::TextMovie(text));
    ASSERT_TRUE(h.WaitFor(Invoke("Drawn"))) << text;
    int x = 0, y = 0;
    double dark = 0;
    EXPECT_TRUE(RunUntil(
        [&] {
          RunUntil([] { return false; }, 100);
          gdk_window_get_origin(gtk_widget_get_window(h.view.Widget()), &x, &y);
          dark = DarkShare(x, y, 200, 100);
          return dark > 0.03;
        },
        10000))
        << text << ": " << dark << " of the text field is dark";
  }
}

}  // namespace
}  // namespace gk::gtk

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gtk_init(&argc, &argv);
  return RUN_ALL_TESTS();
}
