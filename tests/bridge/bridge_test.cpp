#include <atomic>
#include <functional>
#include <thread>

#include "bridge_fixture.h"
#include "commands/command_description.h"
#include "commands/command_table.h"
#include "protocol/external_interface.h"
#include "support/callbacks.h"

namespace gk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ---- Dispatch ----

struct DispatchCase {
  const char* request;
  bool runs;  // whether AddListenLClick ran and stored "f"
};

TEST_F(BridgeTest, DispatchMatchesTheCommandNameWithoutCaseButTheAttributeExactly) {
  const DispatchCase cases[] = {
      {R"(<invoke name="AddListenLClick" returntype="xml"><arguments><string>f</string></arguments></invoke>)", true},
      {R"(<invoke name="addlistenlclick" returntype="xml"><arguments><string>f</string></arguments></invoke>)", true},
      {R"(<INVOKE name="ADDLISTENLCLICK"><arguments><string>f</string></arguments></INVOKE>)", true},
      {R"(<invoke NAME="AddListenLClick"><arguments><string>f</string></arguments></invoke>)", false},
      {R"(<call name="AddListenLClick"><arguments><string>f</string></arguments></call>)", false},
      {R"(<invoke name="AddListenLClic"><arguments><string>f</string></arguments></invoke>)", false},
      {R"(<invoke name=""><arguments><string>f</string></arguments></invoke>)", false},
  };
  for (const auto& c : cases) {
    bridge->StopListening(ListenerEvent::LClick);
    EXPECT_EQ(Call(c.request), std::nullopt) << c.request;
    EXPECT_EQ(bridge->Listener(ListenerEvent::LClick), c.runs ? "f" : "") << c.request;
  }
  EXPECT_THAT(errors, IsEmpty());
}

// The table is made from the commands' descriptions: a row per description, in its order, reading
// an argument per parameter of the command's GK method, and each method's request reaches its row.
TEST(CommandTableTest, HoldsTheDescribedCommandsInTheirOrder) {
  const std::span<const Command> table = CommandTable();
  const std::span<const CommandDescription> described = CommandDescriptions();
  ASSERT_EQ(table.size(), described.size());
  const CommandIndex index(table);
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(described[i].request);
    EXPECT_EQ(table[i].name, described[i].request);
    EXPECT_EQ(table[i].arity, static_cast<int>(described[i].method.Parameters().size()));
    EXPECT_NE(table[i].handler, nullptr);
    EXPECT_EQ(index.Find(described[i].SentName()), &table[i]);
  }
  // The bridge movie's own spellings reach the same rows.
  EXPECT_EQ(index.Find("MainReload")->name, "MainReLoad");
  EXPECT_EQ(index.Find("EXEC")->name, "Exec");
}

TEST(CommandTableTest, HoldsEachNameOnceWithoutRegardToCase) {
  const CommandIndex index(CommandTable());
  for (const Command& c : CommandTable()) {
    std::string upper(c.name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(index.Find(upper), &c) << c.name;
  }
  EXPECT_EQ(index.Find("NoSuchCommand"), nullptr);
  EXPECT_EQ(index.Find(std::string(200, 'a')), nullptr);
}

TEST(CommandTableTest, EachRowSaysHowManyArgumentsItsHandlerReads) {
  struct Row {
    const char* name;
    int arity;
  };
  const Row rows[] = {{"SetSize", 2},
                      {"MoveLeft", 1},
                      {"GetLeft", 0},
                      {"IniReadBoolean", 4},
                      {"NewWindow", 6},
                      {"OpenDesktopWindowTransparent", 7},
                      {"AddMenu", 2},
                      {"HTTPDownload", 4},
                      {"RemoveListenLClick", 0},
                      {"Exec", 1}};
  const CommandIndex index(CommandTable());
  for (const Row& r : rows) EXPECT_EQ(index.Find(r.name)->arity, r.arity) << r.name;
}

// ---- Listener commands and firers ----

TEST_F(BridgeTest, ListenCommandsSetAndClearTheirListenersAndFiringCallsThem) {
  struct Row {
    const char* event;
    ListenerEvent listened;
  };
  const Row rows[] = {
      {"StartDrag", ListenerEvent::StartDrag},
      {"EndDrag", ListenerEvent::EndDrag},
      {"LClick", ListenerEvent::LClick},
      {"RClick", ListenerEvent::RClick},
      {"TrayIconLClick", ListenerEvent::TrayIconLClick},
      {"TrayIconRClick", ListenerEvent::TrayIconRClick},
      {"TrayIconDbLClick", ListenerEvent::TrayIconDbLClick},
      {"TrayIconDbRClick", ListenerEvent::TrayIconDbRClick},
  };
  for (const Row& r : rows) {
    const std::string fn = std::string("on") + r.event;
    Movie().Register(fn);
    Movie().ClearCallbacks();

    bridge->Fire(r.listened);  // nobody listens yet: nothing is sent
    Call(Invoke(std::string("AddListen") + r.event, {Str("first")}));
    Call(Invoke(std::string("AddListen") + r.event, {Str(fn)}));             // the second name wins
    Call(Invoke(std::string("AddListen") + r.event, {Str("x"), Str("y")}));  // wrong count: ignored
    EXPECT_EQ(bridge->Listener(r.listened), fn) << r.event;
    bridge->Fire(r.listened);
    EXPECT_THAT(Movie().Callbacks(), ElementsAre(Invoke(fn))) << r.event;

    Call(Invoke(std::string("RemoveListen") + r.event, {Str("ignored")}));
    EXPECT_EQ(bridge->Listener(r.listened), "") << r.event;
  }
}

TEST_F(BridgeTest, AnEmptyListenerNameSwitchesTheListenerOff) {
  Call(Invoke("AddListenLClick", {Str("onClick")}));
  Call(Invoke("AddListenLClick", {"<string/>"}));
  bridge->Fire(ListenerEvent::LClick);
  EXPECT_THAT(Movie().Callbacks(), IsEmpty());
}

TEST_F(BridgeTest, FiringAListenerTheMovieNeverRegisteredReportsAnError) {
  Call(Invoke("AddListenLClick", {Str("missing")}));
  EXPECT_THROW(bridge->Fire(ListenerEvent::LClick), PlayerError);
}

// ---- Text through the bridge ----

TEST_F(BridgeTest, CallbackRequestsEscapeTheNameAndCarryEveryCharacter) {
  struct Case {
    std::string escapedInRequest;  // as the player sends it
    std::string name;              // as the movie registered it
  };
  const Case cases[] = {
      {"on&quot;Click&quot;", "on\"Click\""},
      {"a&amp;b&lt;c&gt;", "a&b<c>"},
      {"点击", "点击"},
      {"\xF0\x9F\x98\x80 \xEA\xB0\x80", "\xF0\x9F\x98\x80 \xEA\xB0\x80"},  // not in code page 936
  };
  for (const auto& c : cases) {
    Movie().ClearCallbacks();
    Movie().Register(c.name);
    Call(R"(<invoke name="AddListenRClick" returntype="xml"><arguments><string>)" + c.escapedInRequest +
         "</string></arguments></invoke>");
    EXPECT_EQ(bridge->Listener(ListenerEvent::RClick), c.name);
    bridge->Fire(ListenerEvent::RClick);
    ASSERT_EQ(Movie().Callbacks().size(), 1u);
    const std::string& request = Movie().Callbacks()[0];
    EXPECT_EQ(DecodeCallback(request).name, c.name) << request;
  }
}

TEST_F(BridgeTest, SendCallbackBuildsTheRequestFromEncodedArguments) {
  Movie().Register("onProgress");
  bridge->SendCallback("onProgress", EncodeString("http://h/a?x=1&y=2") + EncodeNumber(-1) + EncodeNumber(1000000));
  EXPECT_THAT(Movie().Callbacks(),
              ElementsAre("<invoke name=\"onProgress\" returntype=\"xml\"><arguments>"
                          "<string>http://h/a?x=1&amp;y=2</string><number>-1</number><number>1000000</number>"
                          "</arguments></invoke>"));
}

// ---- Dispatch through a table of the test's own ----

// The body the "Test" row runs: set by each test.
std::function<std::optional<Reply>(CommandContext&, const Arguments&)> testBody;
std::optional<Reply> DoTest(CommandContext& context, const Arguments& args) { return testBody(context, args); }
// Echoes its one argument, as a string.
std::optional<Reply> DoEcho(CommandContext&, const Arguments& args) { return EncodeString(args.Text(0)); }

constexpr Command kTestCommands[] = {
    {"Test", 0, DoTest},
    {"Two", 2, DoTest},
    {"Echo", 1, DoEcho},
};

class OwnTableTest : public BridgeTest {
 protected:
  // A host built with the test's table, which its bridge serves.
  HostBuilder Builder() override {
    HostBuilder builder = BridgeTest::Builder();
    builder.WithCommands(kTestCommands);
    return builder;
  }
  void SetUp() override {
    BridgeTest::SetUp();
    testBody = [this](CommandContext&, const Arguments& args) -> std::optional<Reply> {
      runs.push_back(args.Count());
      return EncodeNumber(args.Count());
    };
  }
  void TearDown() override {
    testBody = nullptr;
    BridgeTest::TearDown();
  }
  std::vector<int> runs;  // the argument count of each run of the "Test" and "Two" rows
};

TEST_F(OwnTableTest, TheBridgeChecksTheArityOnceAndSilently) {
  const std::string a = Str("a");
  struct Case {
    std::string request;
    std::optional<std::string> reply;
  };
  const Case cases[] = {
      {Invoke("Two", {a, a}), "<number>2</number>"},
      {Invoke("two", {a}), std::nullopt},
      {Invoke("Two", {a, a, a}), std::nullopt},
      {Invoke("Two"), std::nullopt},
      {Invoke("Test", {a, a, a}), "<number>3</number>"},  // a command that reads none ignores any sent
      {Invoke("Test"), "<number>0</number>"},
      {Invoke("AddListenLClick", {a}), std::nullopt},  // not in this table
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.request), c.reply) << c.request;
  EXPECT_THAT(runs, ElementsAre(2, 3, 0));
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(OwnTableTest, TheHandlersReplyReachesTheMovieAsItIs) {
  const std::string replies[] = {"<number>-42</number>", "<string>a&lt;b&amp;c&gt;</string>", "<true/>",
                                 "<undefined/>"};
  for (const std::string& r : replies) {
    testBody = [&r](CommandContext&, const Arguments&) -> std::optional<Reply> { return r; };
    EXPECT_EQ(Call(Invoke("Test")), r);
  }
  testBody = [](CommandContext&, const Arguments&) -> std::optional<Reply> { return std::nullopt; };
  EXPECT_EQ(Call(Invoke("Test")), std::nullopt);
}

// A handler reaches the host through what its bridge hands it: the host the bridge was made
// for, that host's platform, and the calling bridge itself.
TEST_F(OwnTableTest, TheHandlerIsHandedItsHostPlatformAndCallingBridge) {
  const CommandContext* seen = nullptr;
  Host* seenHost = nullptr;
  Platform* seenPlatform = nullptr;
  TXML* seenBridge = nullptr;
  testBody = [&](CommandContext& context, const Arguments&) -> std::optional<Reply> {
    seen = &context;
    seenHost = &context.host;
    seenPlatform = &context.platform;
    seenBridge = &context.bridge;
    return std::nullopt;
  };
  Call(Invoke("Test"));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seenHost, host.get());
  EXPECT_EQ(seenPlatform, &host->Platform());
  EXPECT_EQ(seenBridge, bridge.get());
}

TEST_F(OwnTableTest, AnArgumentThatIsNotASingleTextEndsTheRequestWithoutReply) {
  testBody = [](CommandContext&, const Arguments& args) -> std::optional<Reply> {
    args.Text(0);
    return EncodeNumber(2);
  };
  EXPECT_EQ(Call(Invoke("Test", {"<array><property id=\"0\"><number>1</number></property></array>"})), std::nullopt);
  EXPECT_THAT(errors, ElementsAre("argument 0 is not a text"));
}

// A handler that calls the movie, which calls the host again before it returns: the inner
// request has its own arguments and reply, and the outer handler still reads its own after it.
TEST_F(OwnTableTest, ANestedRequestLeavesTheOuterRequestsArgumentsAlone) {
  std::optional<std::string> innerReply;
  Movie().Register("inner", [&](const std::string&) {
    innerReply = Call(Invoke("Echo", {Str("inner argument")}));
    return std::string("<undefined/>");
  });
  testBody = [](CommandContext& context, const Arguments& args) -> std::optional<Reply> {
    context.bridge.SendCallback("inner");
    return EncodeString(args.Text(0) + " / " + args.Text(1));
  };
  EXPECT_EQ(Call(Invoke("Test", {Str("outer"), Str("arguments")})), "<string>outer / arguments</string>");
  EXPECT_EQ(innerReply, "<string>inner argument</string>");
  EXPECT_THAT(errors, IsEmpty());
}

// ---- Errors are contained at the flash-call boundary ----

TEST_F(BridgeTest, MalformedRequestsAreDroppedWithoutReply) {
  const std::string listen = Invoke("AddListenLClick", {Str("f")});
  const std::string requests[] = {
      "<invoke name=\"AddListenLClick\"><arguments><string>f</string></arguments>",  // not closed
      "<invoke name=\"AddListenLClick\"/>",                                          // no child
      "",
      listen + "trailing",
      listen + listen,
      R"(<invoke name="AddListenLClick" name="x"><arguments><string>f</string></arguments></invoke>)",
      R"(<invoke name="AddListenLClick"><arguments><string>f&bogus;</string></arguments></invoke>)",
  };
  for (const std::string& r : requests) EXPECT_EQ(Call(r), std::nullopt) << r;
  EXPECT_EQ(errors.size(), std::size(requests));
  EXPECT_EQ(bridge->Listener(ListenerEvent::LClick), "");
  // The bridge goes on serving the next request.
  Call(listen);
  EXPECT_EQ(bridge->Listener(ListenerEvent::LClick), "f");
}

}  // namespace
}  // namespace gk::test
