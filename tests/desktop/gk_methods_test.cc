// The real bridge movie in the real Ruffle player: a skin loaded after it calls every GK method,
// and each call reaches the host as the request of the method table (tests/tools/bridge_methods.h,
// read from the commands' descriptions), with its arguments in order and of their kind, and the
// host's answer comes back converted.
// No host runs here: a recording flash-call handler answers from a script, so commands that
// would close the program, start programs or open pages are only recorded.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/glib_wait.h"
#include "bridge_methods.h"
#include "flash_view.h"
#include "resource_table.h"

namespace gk::gtk {
namespace {

using test::Invoke;
using test::RunUntil;

using bridge_methods::kMethods;
using bridge_methods::MethodRow;
using bridge_methods::Result;

std::string Str(const std::string& s) { return "<string>" + s + "</string>"; }

std::string Array(const std::vector<std::string>& elements) {
  std::string out = "<array>";
  for (std::size_t i = 0; i < elements.size(); ++i)
    out += "<property id=\"" + std::to_string(i) + "\">" + elements[i] + "</property>";
  return out + "</array>";
}

std::string NameOf(const std::string& request) {
  const auto start = request.find("name=\"") + 6;
  return request.substr(start, request.find('"', start) - start);
}

// The bridge movie, then the test skin, in one player in a shown window; every request is
// recorded and answered from `replies` by command name, "<string>7</string>" otherwise.
class GkMethods : public ::testing::Test {
 protected:
  // One player for all the tests: starting one takes seconds.
  static void SetUpTestSuite() {
    FView = new FlashView();
    FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(FWindow), 100, 100);
    gtk_container_add(GTK_CONTAINER(FWindow), FView->Widget());
    gtk_widget_show_all(FWindow);
    Record();
    const auto bridge = resources::FindResource("SWF", "GLIMMERKIT1");
    FView->LoadMovie({bridge.begin(), bridge.end()});
    FView->LoadMovieFile(GK_TEST_MOVIES "/gk_methods_skin.swf");
    RunUntil([] { return !FRequests.empty(); }, 90000);  // a cold player starts slowly on a busy machine
    FReady = FRequests.empty() ? "" : FRequests.front();
  }
  static void TearDownTestSuite() {
    gtk_widget_destroy(FWindow);
    delete FView;
  }

  void SetUp() override {
    ASSERT_EQ(FReady, Invoke("SkinReady", Str("object") + Str("function")))
        << "GK is left in _global by the bridge movie for the skin loaded after it";
    FReplies.clear();
    Record();
  }

  // Records every request and answers from `FReplies` by command name, "<string>7</string>" otherwise.
  static void Record() {
    FView->OnFlashCall = [](const std::string& request) -> std::optional<std::string> {
      FRequests.push_back(request);
      if (auto r = FReplies.find(NameOf(request)); r != FReplies.end()) return r->second;
      return Str("7");
    };
  }

  // Calls GK[method](args...) inside the movie; returns what the method returned.
  std::string Run(const std::string& method, const std::vector<std::string>& args) {
    FRequests.clear();
    return FView->CallFunction(Invoke("run", Str(method) + Array(args)));
  }

  // The request a table row gives for these argument elements, one per parameter.
  static std::string Expected(const MethodRow& row, const std::vector<std::string>& elements,
                              const std::function<std::string(const std::string&)>& stringified) {
    std::string args;
    for (const std::string& arg : row.args) {
      const bool asString = arg.starts_with("String(");
      const std::string param = asString ? arg.substr(7, arg.size() - 8) : arg;
      std::size_t at = 0;
      while (at < row.params.size() && row.params[at] != param) ++at;
      EXPECT_LT(at, row.params.size()) << row.method << ": " << arg;
      if (at >= row.params.size()) return "";
      args += asString ? stringified(elements[at]) : elements[at];
    }
    return Invoke(row.request, args);
  }

  static inline FlashView* FView = nullptr;
  static inline GtkWidget* FWindow = nullptr;
  static inline std::string FReady;  // the skin's first request
  static inline std::vector<std::string> FRequests;
  static inline std::map<std::string, std::string> FReplies;
};

// Every row but addCallback (which stays inside the player; see below), twice: with each
// parameter's name as a string, which shows the order of the arguments, and with numbers,
// which shows that numbers stay numbers and String(x) arguments become strings.
TEST_F(GkMethods, EveryMethodSendsTheRequestOfTheTableAndConvertsTheAnswer) {
  ASSERT_EQ(kMethods.size(), CommandDescriptions().size() + 2) << "one per command, FullScreen and addCallback";
  int checked = 0;
  for (const MethodRow& row : kMethods) {
    const std::string& request = row.request;
    if (request.empty()) continue;
    SCOPED_TRACE(row.method);
    FReplies.clear();
    if (request.find(',') != std::string::npos) {
      FReplies["GetScreenHeight"] = "<number>768</number>";
      FReplies["GetScreenWidth"] = Str("1024");
    }
    for (bool numbers : {false, true}) {
      std::vector<std::string> elements;
      for (std::size_t i = 0; i < row.params.size(); ++i) {
        elements.push_back(numbers ? "<number>" + std::to_string(10 + i) + "</number>" : Str(row.params[i]));
      }
      const std::string result = Run(row.method, elements);

      if (request.find(',') != std::string::npos) {
        // FullScreen: the screen's height, then its width, then the window fills the screen.
        ASSERT_EQ(FRequests.size(), 4u);
        EXPECT_EQ(FRequests[0], Invoke("GetScreenHeight"));
        EXPECT_EQ(FRequests[1], Invoke("GetScreenWidth"));
        EXPECT_EQ(FRequests[2], Invoke("SetSize", "<number>1024</number><number>768</number>"));
        EXPECT_EQ(FRequests[3], Invoke("MoveTo", "<number>0</number><number>0</number>"));
      } else {
        ASSERT_EQ(FRequests.size(), 1u) << (FRequests.empty() ? "" : FRequests.back());
        EXPECT_EQ(FRequests[0], Expected(row, elements, [](const std::string& number) {
                    return Str(number.substr(8, number.size() - 17));  // <number>N</number> -> N
                  }));
      }

      switch (row.result) {
        case Result::None:
          EXPECT_EQ(result, "<undefined/>");
          break;
        case Result::Number:
          EXPECT_EQ(result, "<number>7</number>");
          break;
        case Result::Boolean:
          EXPECT_EQ(result, "<true/>");
          break;
        case Result::Unchanged:
          EXPECT_EQ(result, Str("7"));
          break;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 2 * static_cast<int>(kMethods.size() - 1));
}

TEST_F(GkMethods, ArgumentsKeepTheirKindOnTheWayThroughThePlayer) {
  Run("SetBorder", {"<true/>"});
  EXPECT_EQ(FRequests.at(0), Invoke("SetBorder", "<true/>"));
  Run("SetBorder", {Str("true")});
  EXPECT_EQ(FRequests.at(0), Invoke("SetBorder", Str("true"))) << "a string stays a string";
  Run("ShowOnTaskBar", {"<false/>"});
  EXPECT_EQ(FRequests.at(0), Invoke("ShowOnTaskBar", "<false/>"));
  Run("MoveRight", {"<number>5</number>"});
  EXPECT_EQ(FRequests.at(0), Invoke("MoveRight", "<number>5</number>"));
  Run("MoveTo", {"<number>-12.5</number>", "<number>0</number>"});
  EXPECT_EQ(FRequests.at(0), Invoke("MoveTo", "<number>-12.5</number><number>0</number>"));
  Run("SetTitle", {Str("Tom &amp; &lt;Jerry&gt; 蓝雀")});
  EXPECT_EQ(FRequests.at(0), Invoke("SetTitle", Str("Tom &amp; &lt;Jerry&gt; 蓝雀")));
  Run("IniReadDateTime", {Str("a.ini"), Str("S"), Str("K"), "<number>0</number>"});
  EXPECT_EQ(FRequests.at(0), Invoke("IniReadDateTime", Str("a.ini") + Str("S") + Str("K") + Str("0")));
}

TEST_F(GkMethods, AnswersArriveConvertedAsTheMethodSays) {
  FReplies["GetWidth"] = Str("300");
  EXPECT_EQ(Run("GetWidth", {}), "<number>300</number>");
  FReplies["NewWindowTransparent"] = "<number>65553</number>";
  EXPECT_EQ(Run("NewWindowTransparent", {Str("t"), "<number>1</number>", "<number>2</number>", "<number>3</number>",
                                         "<number>4</number>", Str("a.swf")}),
            "<number>65553</number>");
  FReplies["IniReadBoolean"] = "<false/>";
  EXPECT_EQ(Run("IniReadBoolean", {Str("a.ini"), Str("S"), Str("K"), "<true/>"}), "<false/>");
  FReplies["IniReadString"] = "<undefined/>";
  EXPECT_EQ(Run("IniReadString", {Str("a.ini"), Str("S"), Str("K"), Str("d")}), "<undefined/>");
  FReplies["LoadValue"] = Str("a &lt;b&gt;");
  EXPECT_EQ(Run("LoadValue", {Str("n")}), Str("a &lt;b&gt;"));
  // A command that sets no reply gives the movie undefined, which a number method makes NaN.
  FView->OnFlashCall = [](const std::string& request) -> std::optional<std::string> {
    FRequests.push_back(request);
    return std::nullopt;
  };
  EXPECT_EQ(Run("GetLeft", {}), "<number>NaN</number>");
}

TEST_F(GkMethods, HTTPDownloadWithoutACallbackSendsNothing) {
  const std::string url = Str("http://example.invalid/f.bin"), save = Str("f.bin"), blocks = "<number>4</number>";
  EXPECT_EQ(Run("HTTPDownload", {url, save, "<null/>", blocks}), "<undefined/>");
  EXPECT_TRUE(FRequests.empty());
  Run("HTTPDownload", {url, save, "<undefined/>", blocks});
  EXPECT_TRUE(FRequests.empty());
  Run("HTTPDownload", {url, save});
  EXPECT_TRUE(FRequests.empty());
  Run("HTTPDownload", {url, save, Str("onProgress"), blocks});
  EXPECT_EQ(FRequests, std::vector<std::string>{Invoke("HTTPDownload", url + save + Str("onProgress") + blocks)});
}

TEST_F(GkMethods, AddCallbackMakesASkinFunctionCallableByTheHost) {
  FRequests.clear();
  EXPECT_EQ(FView->CallFunction(Invoke("register", Str("onTick"))), "<true/>");
  EXPECT_TRUE(FRequests.empty()) << "addCallback asks the host nothing";
  // The host calls it as it calls listeners, with the instance given as `this`.
  EXPECT_EQ(FView->CallFunction(Invoke("onTick")), Str("called onTick"));
  EXPECT_THROW(FView->CallFunction(Invoke("onNothing")), std::runtime_error);
}

}  // namespace
}  // namespace gk::gtk

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gtk_init(&argc, &argv);
  return RUN_ALL_TESTS();
}
