// OpenHTTP and Exec on the simulated desktop: what would be opened, and the messages shown.
#include <gtest/gtest.h>

#include <string>

#include "bridge/bridge_fixture.h"
#include "forms/application.h"
#include "seam/platform.h"

namespace gk {
namespace {
using test::Invoke;
using test::Str;

// Expected for a shell result of 0; the results 1, 2 and 32 expect the second text instead.
constexpr char kOutOfMemory[] = "内存不足，无法浏览网页。";
constexpr char kFailed[] = "打开网页失败！";

class ShellCommandsTest : public test::BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    desktop = dynamic_cast<sim::SimPlatform*>(&CurrentPlatform());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointer
    // without checking it.
    ASSERT_NE(desktop, nullptr);
    Application().SetTitle("zorb");  // as start-up names the application
  }
  sim::SimPlatform* desktop = nullptr;
};

// One browser command line as the desktop reports it, with the shell call that must come out of
// it.
struct BrowserCase {
  const char* what;
  std::string command;
  std::string file;    // what the shell is asked to open
  std::string params;  // and with which parameter text
};

// The text between the first two quotes becomes the file, and what follows the second quote is
// dropped. With a single quote, as in x "C:\b.exe -a, the file is C:\b.exe -a. The address goes
// along unchanged, its own quotes included. If no program remains, the address itself becomes the
// file and the parameters are empty.
TEST_F(ShellCommandsTest, OpenHttpRunsTheBrowserProgramWithTheAddress) {
  const std::string url = "http://example.com/a?b=1&c=\"2\"";
  const BrowserCase cases[] = {
      {"quoted program, options and placeholder dropped",
       "\"C:\\Program Files\\Browser\\browser.exe\" -osint -url \"%1\"", "C:\\Program Files\\Browser\\browser.exe",
       url},
      {"no quotes: the whole command is the file", "C:\\browser.exe -nohome %1", "C:\\browser.exe -nohome %1", url},
      {"one quote: everything after it", "x \"C:\\b.exe -a", "C:\\b.exe -a", url},
      {"quoted path only", "\"/usr/bin/firefox-esr\"", "/usr/bin/firefox-esr", url},
      {"no browser: the address alone", "", url, ""},
      {"an empty quoted program: the address alone", "\"\" %1", url, ""},
  };
  for (const BrowserCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorded calls add up over the loop, so without this the count of one would fail from
    // the second case on.
    desktop->shellCalls.clear();
    desktop->browserCommand = c.command;
    EXPECT_EQ(Call(Invoke("OpenHTTP", {Str("http://example.com/a?b=1&c=\"2\"")})), std::nullopt);
    ASSERT_EQ(desktop->shellCalls.size(), 1u);
    EXPECT_EQ(desktop->shellCalls[0].file, c.file);
    EXPECT_EQ(desktop->shellCalls[0].params, c.params);
    EXPECT_EQ(desktop->shellCalls[0].show, ShellShow::Maximized);
  }
  EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ShellCommandsTest, AFailedOpenHttpTellsTheUser) {
  // Results up to 32 are failures and 33 is the first success, as with ShellExecute, so 32 and 33
  // test both sides of the limit. A null message means that nothing may be shown.
  const std::pair<int, const char*> cases[] = {{0, kOutOfMemory}, {2, kFailed},  {32, kFailed},
                                               {1, kFailed},      {33, nullptr}, {42, nullptr}};
  for (const auto& [result, message] : cases) {
    SCOPED_TRACE(result);
    desktop->messages.clear();
    desktop->shellResult = result;
    EXPECT_EQ(Call(Invoke("OpenHTTP", {Str("http://x")})), std::nullopt);
    if (message) {
      ASSERT_EQ(desktop->messages.size(), 1u);
      EXPECT_EQ(desktop->messages[0].text, message);
      EXPECT_EQ(desktop->messages[0].caption, "zorb");
    } else {
      EXPECT_TRUE(desktop->messages.empty());
    }
  }
}

TEST_F(ShellCommandsTest, RequestsWhileTheMessageIsOpenAreHandled) {
  desktop->shellResult = 2;
  desktop->whileMessageShown = [this] {
    desktop->whileMessageShown = nullptr;
    desktop->shellResult = 42;
    Call(Invoke("Exec", {Str("notes.txt")}));  // a nested request replaces the arguments
  };
  Call(Invoke("OpenHTTP", {Str("http://first")}));
  // The address comes first, so the outer request had reached the shell before its message opened
  // and let the nested request in. One message in total shows that the outer failure is reported
  // once.
  ASSERT_EQ(desktop->shellCalls.size(), 2u);
  EXPECT_EQ(desktop->shellCalls[0].file, "http://first");
  EXPECT_EQ(desktop->shellCalls[1].file, "notes.txt");
  EXPECT_EQ(desktop->messages.size(), 1u);
}

// Unlike a browser command, the text is not split: "-fast" stays part of the file and the
// parameters stay empty.
TEST_F(ShellCommandsTest, ExecHandsTheWholeTextToTheShell) {
  desktop->shellResult = 2;  // a failure is not reported
  Call(Invoke("Exec", {Str("C:\\Games\\game.exe -fast")}));
  Call(Invoke("Exec", {Str("readme.txt")}));
  ASSERT_EQ(desktop->shellCalls.size(), 2u);
  EXPECT_EQ(desktop->shellCalls[0].file, "C:\\Games\\game.exe -fast");
  EXPECT_EQ(desktop->shellCalls[0].params, "");
  EXPECT_EQ(desktop->shellCalls[0].show, ShellShow::Show);
  EXPECT_EQ(desktop->shellCalls[1].file, "readme.txt");
  EXPECT_TRUE(desktop->messages.empty());
}

TEST_F(ShellCommandsTest, GuardsLeaveTheShellAlone) {
  const std::string requests[] = {
      Invoke("OpenHTTP"),
      Invoke("OpenHTTP", {Str("a"), Str("b")}),
      Invoke("Exec"),
      Invoke("Exec", {"<string/>"}),
      Invoke("Exec", {Str("a"), Str("b")}),
  };
  // A successful OpenHTTP gives no reply either, so the missing reply proves little here; the
  // empty call and message lists below show that nothing was done.
  for (const std::string& r : requests) EXPECT_EQ(Call(r), std::nullopt) << r;
  EXPECT_TRUE(desktop->shellCalls.empty());
  EXPECT_TRUE(desktop->messages.empty());
}

}  // namespace
}  // namespace gk
