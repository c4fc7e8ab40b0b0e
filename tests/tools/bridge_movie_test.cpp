// The bridge movie as the host embeds it: its header and tags, and what every GK method
// sends to the host, run in a test AVM1 machine with a recording ExternalInterface.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "avm1_machine.h"
#include "bridge_methods.h"
#include "compile_and_run.h"
#include "resource_table.h"
#include "swf/swf_reader.h"

namespace gk::test {
using namespace swf;  // the tool chain under test
namespace {

using bridge_methods::kMethods;
using bridge_methods::Result;

// One call() the movie made: the first argument as a string, the others with their Value kinds
// kept, so a test can tell true from "true".
struct HostRequest {
  std::string name;
  std::vector<Value> args;
};

// Gives a view into the tag's body, so `swf` must outlive the result. A second DoAction is
// recorded as a failure and the search goes on, returning the last one found. With none it throws,
// because a function that returns a value cannot use ASSERT.
std::span<const std::uint8_t> OnlyFrameScript(const SwfFile& swf) {
  const Tag* found = nullptr;
  for (const Tag& t : swf.tags) {
    if (t.code != tag::DoAction) continue;
    EXPECT_EQ(found, nullptr) << "more than one DoAction";
    found = &t;
  }
  if (!found) throw std::runtime_error("no DoAction");
  return found->body;
}

// Loads the bridge movie into a new machine. GoogleTest builds a new fixture for each TEST_F, so
// requests, callbacks and answers never carry over from one test to the next.
class BridgeMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    FSwf = ReadSwf(gk::resources::FindResource("SWF", "GLIMMERKIT1"));
    FMachine = std::make_unique<Machine>();
    // Must come before the frame script runs, so that a request sent while the movie loads would
    // be recorded. The test of the frame script relies on this when it expects none.
    InstallExternalInterface();
    FMachine->RunFrameScript(OnlyFrameScript(FSwf));
    FGk = FMachine->global()->Get("GK");
  }

  // flash.external.ExternalInterface with call() recording requests and answering from
  // `FAnswers`, and addCallback() recording registrations.
  void InstallExternalInterface() {
    auto ei = FMachine->NewExternalInterface();
    // The native functions capture the fixture, which also owns the machine they are called from,
    // so they may be called for as long as a test body runs.
    ei->props["call"] = FMachine->NewNative([this](const Value&, const std::vector<Value>& args) -> Value {
      // The name is initialised first, so a call without arguments throws from at(0) before
      // begin() + 1 is formed.
      HostRequest r{Machine::ToString(args.at(0)), {args.begin() + 1, args.end()}};
      FRequests.push_back(r);
      auto it = FAnswers.find(r.name);
      // Answers are looked up by the request's name, not the GK method's: an answer for EXEC has
      // to be stored under "Exec".
      return it == FAnswers.end() ? defaultAnswer_ : it->second;
    });
    ei->props["addCallback"] = FMachine->NewNative([this](const Value&, const std::vector<Value>& args) -> Value {
      // Keeps the whole argument list: the name at 0, the instance at 1 and the function at 2. The
      // skin test later calls the function from here, as the host would.
      FCallbacks.push_back(args);
      return true;
    });
  }

  Value Call(const std::string& method, const std::vector<Value>& args) {
    return FMachine->CallMethod(FGk, method, args);
  }

  // The names in the order they were sent, so comparing the list checks count and order together.
  std::vector<std::string> RequestNames() const {
    std::vector<std::string> names;
    for (const auto& r : FRequests) names.push_back(r.name);
    return names;
  }

  SwfFile FSwf;
  std::unique_ptr<Machine> FMachine;
  Value FGk;
  std::vector<HostRequest> FRequests;
  std::vector<std::vector<Value>> FCallbacks;
  std::map<std::string, Value> FAnswers;
  // A string on purpose: with a number here, a method that converts its answer to a number could
  // not be told from one that hands it on unchanged.
  Value defaultAnswer_ = std::string("7");
};

TEST_F(BridgeMovie, IsAOneFrameVersion8MovieOfOnePixelOnWhite) {
  EXPECT_EQ(FSwf.header.version, 8);
  // SWF measures in twips, 20 to a pixel, so 0 to 20 on both axes is a single pixel.
  EXPECT_EQ(FSwf.header.frame, (Rect{0, 20, 0, 20}));
  EXPECT_EQ(FSwf.header.frameCount, 1);
  std::vector<std::uint16_t> codes;
  for (const Tag& t : FSwf.tags) codes.push_back(t.code);
  // The exact list also fixes the positions, which the two checks below rely on when they take
  // tags by index.
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{tag::FileAttributes, tag::SetBackgroundColor, tag::DoAction,
                                               tag::ShowFrame, tag::End}));
  EXPECT_EQ(FSwf.tags[0].body, (Bytes{0, 0, 0, 0})) << "no file-attribute flags";
  EXPECT_EQ(FSwf.tags[1].body, (Bytes{0xFF, 0xFF, 0xFF}));
}

TEST_F(BridgeMovie, FrameScriptStopsHidesRootAndDefinesGK) {
  // The timeline stops before anything else runs.
  auto actions = DecodeActions(OnlyFrameScript(FSwf));
  // Fatal, because the next two checks index the first two actions.
  ASSERT_GE(actions.size(), 2u);
  // The constant pool only sets up strings for later actions, so Stop is the first action with an
  // effect on the movie.
  EXPECT_EQ(actions[0].code, op::ConstantPool);
  EXPECT_EQ(actions[1].code, op::Stop);
  EXPECT_TRUE(FMachine->stopped());
  EXPECT_EQ(FMachine->root()->Get("_visible"), Value(false));
  auto cls = std::get<ObjectPtr>(FMachine->global()->Get("$gkClass"));
  ASSERT_TRUE(cls->isFunction);
  auto gk = std::get<ObjectPtr>(FGk);
  // Compares pointers: GK must hold the class's own prototype object, not one that merely looks
  // the same.
  EXPECT_EQ(gk->proto, std::get<ObjectPtr>(cls->Get("prototype")));
  // GK's only own property is the link to its constructor, so the methods are on its prototype.
  // That is where the table test below looks for them.
  EXPECT_TRUE(gk->props.count("__constructor__") == 1 && gk->props.size() == 1) << "instances have no fields";
  EXPECT_TRUE(FRequests.empty()) << "loading the movie asks the host nothing";
}

// Running a second script replaces the root but keeps _global, so the script meets the GK it
// defined the first time. The pointer comparisons fail if it builds a new object or prototype,
// even one with the same contents.
TEST_F(BridgeMovie, SecondLoadIntoTheSamePlayerChangesNothing) {
  auto gk = std::get<ObjectPtr>(FGk);
  auto proto = gk->proto;
  FMachine->RunFrameScript(OnlyFrameScript(FSwf));
  EXPECT_EQ(std::get<ObjectPtr>(FMachine->global()->Get("GK")), gk);
  EXPECT_EQ(gk->proto, proto);
  EXPECT_EQ(std::get<ObjectPtr>(FMachine->global()->Get("$gkClass"))->Get("prototype"), Value(proto));
  EXPECT_TRUE(FMachine->stopped());
  EXPECT_EQ(FMachine->root()->Get("_visible"), Value(false)) << "the new root is hidden too";
}

// Comparing sets of names fails both ways: for a table row the movie lacks, and for a method the
// table lacks. The size check ties the table to the command list, with 2 for the rows
// bridge_methods.h writes by hand.
TEST_F(BridgeMovie, DefinesExactlyTheMethodsOfTheTable) {
  std::set<std::string> expected, actual;
  for (const auto& row : kMethods) expected.insert(row.method);
  for (const auto& [name, value] : std::get<ObjectPtr>(FGk)->proto->props) actual.insert(name);
  EXPECT_EQ(kMethods.size(), std::size(kCommandDescriptions) + 2) << "one per command, FullScreen and addCallback";
  EXPECT_EQ(actual, expected);
}

// Skins were written against these spellings; the descriptions must keep them.
TEST_F(BridgeMovie, HistoricalNamesReachTheHostAsSkinsKnowThem) {
  struct Case {
    const char* method;
    std::vector<std::string> params;
    const char* request;
  };
  // Spelled out here and not taken from kMethods. Its rows are read from the descriptions, so a
  // name changed there would change the table's expectation along with it, while these literals
  // stay put.
  const Case cases[] = {
      {"MainReload", {"SWF"}, "MainReload"},
      {"EXEC", {"FileName"}, "Exec"},
      {"RemoveListenTrayIconLDbClick", {}, "RemoveListenTrayIconDbLClick"},
      {"RemoveListenTrayIconRdbClick", {}, "RemoveListenTrayIconDbRClick"},
      {"SetPluginDesktop", {"DragEnable"}, "SetPluginDesktop"},
      {"AddMenu", {"Ttile", "CallBackFunc"}, "AddMenu"},
      {"OpenWindow", {"Ttile", "Left", "Top", "Width", "Height", "SWF", "Handle"}, "OpenWindow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(std::get<ObjectPtr>(std::get<ObjectPtr>(FGk)->Get(c.method))->params, c.params);
    FRequests.clear();
    // One argument per parameter. The value 1 is arbitrary, since only the request's name is
    // checked here.
    Call(c.method, std::vector<Value>(c.params.size(), 1.0));
    EXPECT_EQ(RequestNames(), std::vector<std::string>{c.request});
  }
}

TEST_F(BridgeMovie, EachMethodSendsItsRequestAndConvertsTheAnswer) {
  for (const auto& row : kMethods) {
    SCOPED_TRACE(row.method);
    auto method = std::get<ObjectPtr>(std::get<ObjectPtr>(FGk)->Get(row.method));
    EXPECT_EQ(method->params, row.params);

    // Distinct numbers per parameter show order; the answer "7" shows the conversion.
    std::vector<Value> args;
    // Gives 10, 11, 12 and so on. As no parameter is left out, HTTPDownload has a callback and
    // does send its request.
    for (size_t i = 0; i < row.params.size(); ++i) args.push_back(10.0 + static_cast<double>(i));
    FRequests.clear();
    Value result = Call(row.method, args);

    std::string requestNames;
    // Joined with commas to match MethodRow::request, where FullScreen lists its four requests in
    // one string and addCallback has an empty one.
    for (const auto& name : RequestNames()) requestNames += (requestNames.empty() ? "" : ",") + name;
    EXPECT_EQ(requestNames, row.request);
    // The row's args describe a single request. FullScreen sends four, and their arguments are
    // checked in its own test.
    if (FRequests.size() == 1) {
      std::vector<Value> expectedArgs;
      for (const std::string& arg : row.args) {
        bool stringify = arg.starts_with("String(");
        // Strips "String(" (7 characters) and the closing bracket: "String(DefaultValue)" has 20
        // characters, so substr(7, 12) gives "DefaultValue".
        std::string param = stringify ? arg.substr(7, arg.size() - 8) : arg;
        // The position of the parameter is also that of its argument. An unknown name gives the
        // position past the end, and at() below throws. A default in fourth place was passed as 13
        // and is expected as the string "13".
        auto at = std::find(row.params.begin(), row.params.end(), param) - row.params.begin();
        expectedArgs.push_back(stringify ? Value(Machine::ToString(args.at(static_cast<size_t>(at))))
                                         : args.at(static_cast<size_t>(at)));
      }
      EXPECT_EQ(FRequests[0].args, expectedArgs);
    }

    // Its result comes from the recorder of addCallback, which gives true, and not from the "7"
    // that call() answers.
    if (row.request.empty()) continue;  // addCallback: its own test
    switch (row.result) {
      case Result::None:
        // The host did answer "7"; a method without a result must drop it.
        EXPECT_EQ(result, Value(Undefined{}));
        break;
      case Result::Number:
        EXPECT_EQ(result, Value(7.0));
        break;
      case Result::Boolean:
        EXPECT_EQ(result, Value(true));
        break;
      case Result::Unchanged:
        EXPECT_EQ(result, Value(std::string("7")));
        break;
    }
  }
}

// Two Values are equal only if they hold the same alternative, so the string "true" and the
// boolean true do not pass for each other here.
TEST_F(BridgeMovie, ArgumentsKeepTheirKind) {
  Call("SetBorder", {std::string("true")});
  Call("SetBorder", {true});
  Call("ShowOnTaskBar", {Null{}});
  ASSERT_EQ(FRequests.size(), 3u);
  EXPECT_EQ(FRequests[0].args, (std::vector<Value>{std::string("true")}));
  EXPECT_EQ(FRequests[1].args, (std::vector<Value>{true}));
  EXPECT_EQ(FRequests[2].args, (std::vector<Value>{Null{}}));
}

TEST_F(BridgeMovie, AnswersPassThroughTheirConversion) {
  struct Case {
    const char* method;
    Value answer;
    Value expected;
  };
  // Undefined becomes NaN where a number is promised, but stays undefined where the answer is
  // handed on, rather than turning into the text "undefined". Likewise an empty string stays an
  // empty string.
  const Case cases[] = {
      {"GetWidth", std::string("300"), 300.0},
      {"GetWidth", Undefined{}, NAN},
      {"IniReadBoolean", false, false},
      {"IniReadBoolean", true, true},
      {"IniReadString", Undefined{}, Undefined{}},
      {"LoadValue", std::string(""), std::string("")},
      {"HTTPGet", std::string("<html>"), std::string("<html>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    defaultAnswer_ = c.answer;
    // Every case gets the same four arguments, since only the answer's way back is under test.
    Value result = Call(c.method, {std::string("a"), std::string("b"), std::string("c"), std::string("d")});
    // NaN is not equal to itself, so EXPECT_EQ could never pass for it. std::get also throws if
    // the result is not a number at all.
    if (auto d = std::get_if<double>(&c.expected); d && std::isnan(*d))
      EXPECT_TRUE(std::isnan(std::get<double>(result)));
    else
      EXPECT_EQ(result, c.expected);
  }
}

TEST_F(BridgeMovie, IniReadDateTimeSendsItsDefaultAsAString) {
  Call("IniReadDateTime", {std::string("a.ini"), std::string("S"), std::string("K"), 0.0});
  ASSERT_EQ(FRequests.size(), 1u);
  EXPECT_EQ(FRequests[0].args.at(3), Value(std::string("0")));
}

TEST_F(BridgeMovie, HTTPDownloadWithoutCallbackSendsNothing) {
  // Both ways of passing no callback explicitly; the call after the loop leaves the argument out.
  const Value missing[] = {Null{}, Undefined{}};
  for (const Value& callback : missing) {
    Call("HTTPDownload", {std::string("http://x/f"), std::string("f"), callback, 4.0});
  }
  Call("HTTPDownload", {std::string("http://x/f"), std::string("f")});  // CallBack not passed at all
  EXPECT_TRUE(FRequests.empty());
  // An empty string counts as false, so a method that merely tested the callback for truth would
  // send nothing here. It has to tell an empty name from null and undefined.
  Call("HTTPDownload", {std::string("http://x/f"), std::string("f"), std::string(""), 4.0});
  EXPECT_EQ(RequestNames(), std::vector<std::string>{"HTTPDownload"}) << "an empty name is still a callback";
}

TEST_F(BridgeMovie, FullScreenSizesTheWindowToTheScreenAndMovesItHome) {
  // One answer is a string and the other a number; SetSize must receive both as numbers. The
  // height is asked for first, yet the width goes first into SetSize: 1024, 768.
  FAnswers["GetScreenHeight"] = std::string("768");
  FAnswers["GetScreenWidth"] = 1024.0;
  EXPECT_EQ(Call("FullScreen", {}), Value(Undefined{}));
  ASSERT_EQ(RequestNames(), (std::vector<std::string>{"GetScreenHeight", "GetScreenWidth", "SetSize", "MoveTo"}));
  EXPECT_TRUE(FRequests[0].args.empty());
  EXPECT_TRUE(FRequests[1].args.empty());
  EXPECT_EQ(FRequests[2].args, (std::vector<Value>{1024.0, 768.0}));
  EXPECT_EQ(FRequests[3].args, (std::vector<Value>{0.0, 0.0}));
}

// The three arguments must arrive as they were given, the objects by identity, and the recorder's
// true must come back. No request is expected, because registering uses the player's addCallback
// and not call().
TEST_F(BridgeMovie, AddCallbackRegistersWithThePlayerAndReturnsItsResult) {
  auto skin = FMachine->NewObject();
  auto handler = FMachine->NewNative([](const Value&, const std::vector<Value>&) -> Value { return Undefined{}; });
  Value result = Call("addCallback", {std::string("onTick"), skin, handler});
  EXPECT_EQ(result, Value(true));
  EXPECT_TRUE(FRequests.empty());
  ASSERT_EQ(FCallbacks.size(), 1u);
  EXPECT_EQ(FCallbacks[0], (std::vector<Value>{std::string("onTick"), skin, handler}));
}

// A skin as skin authors write them, loaded after the bridge into the same player.
TEST_F(BridgeMovie, ASkinLoadedAfterwardsDrivesTheHostThroughGK) {
  // Asks the host for two values while it loads, uses the first for its position, and counts
  // clicks from the second in a handler that runs later.
  const char* skin = R"(//#swf width=300 height=200 background=#202840
//#circle 150 100 40 #F0C020
var screen = GK.GetScreenWidth();
GK.SetSize(300, 200);
GK.MoveTo(screen - 310, 10);
GK.SetDragEnable(true);
var clicks = GK.IniReadInteger("demo.ini", "Skin", "Clicks", 0);
function onClick() {
    clicks++;
    GK.IniWriteInteger("demo.ini", "Skin", "Clicks", clicks);
}
GK.addCallback("onClick", null, onClick);
GK.AddListenLClick("onClick");
)";
  // Set before the script runs, because the skin asks for both values as it loads.
  FAnswers["GetScreenWidth"] = 1024.0;
  FAnswers["IniReadInteger"] = std::string("3");
  Bytes skinScript = ScriptOfCompiledMovie(skin);
  // Same machine as the bridge, so _global still holds GK and the skin finds it by its bare name,
  // although the skin has a root of its own.
  FMachine->RunFrameScript(skinScript);

  // GK.addCallback is missing from the list because it goes to FCallbacks.
  ASSERT_EQ(RequestNames(), (std::vector<std::string>{"GetScreenWidth", "SetSize", "MoveTo", "SetDragEnable",
                                                      "IniReadInteger", "AddListenLClick"}));
  EXPECT_EQ(FRequests[1].args, (std::vector<Value>{300.0, 200.0}));
  // The screen's 1024 less 310 is 714.
  EXPECT_EQ(FRequests[2].args, (std::vector<Value>{714.0, 10.0}));
  EXPECT_EQ(FRequests[3].args, (std::vector<Value>{true}));
  EXPECT_EQ(FRequests[4].args,
            (std::vector<Value>{std::string("demo.ini"), std::string("Skin"), std::string("Clicks"), 0.0}));
  EXPECT_EQ(FRequests[5].args, (std::vector<Value>{std::string("onClick")}));

  // The host calls the registered function when the listener fires.
  ASSERT_EQ(FCallbacks.size(), 1u);
  FRequests.clear();
  // Called with the registered instance, here null, as `this`. The handler still finds `clicks`
  // through the scope it was defined in.
  FMachine->Call(FCallbacks[0].at(2), FCallbacks[0].at(1), {});
  ASSERT_EQ(RequestNames(), std::vector<std::string>{"IniWriteInteger"});
  // The answer "3" became the number 3 at load; the handler raised it to 4 before writing it.
  EXPECT_EQ(FRequests[0].args.at(3), Value(4.0));
}

TEST(ResourceTable, FindsTheBridgeMovieIgnoringCaseAndRejectsUnknownNames) {
  auto bridge = gk::resources::FindResource("SWF", "GLIMMERKIT1");
  // More than the 8 bytes that open an SWF file: signature, version and length.
  ASSERT_GT(bridge.size(), 8u);
  // Equal data pointers show that both spellings lead to the same bytes in memory, not to equal
  // copies.
  EXPECT_EQ(gk::resources::FindResource("swf", "GlimmerKit1").data(), bridge.data());
  // First an unknown name under a known type, then the known name under another type: both parts
  // have to match.
  EXPECT_THROW(gk::resources::FindResource("SWF", "GLIMMERKIT2"), gk::resources::ResourceNotFound);
  EXPECT_THROW(gk::resources::FindResource("PNG", "GLIMMERKIT1"), gk::resources::ResourceNotFound);
}

}  // namespace
}  // namespace gk::test
