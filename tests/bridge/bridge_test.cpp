#include <pugixml.hpp>

#include <atomic>
#include <thread>

#include "bridge/command_table.h"
#include "bridge/xml_escape.h"
#include "bridge_fixture.h"

namespace gk::testing {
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
    bridge->FOnLClick.clear();
    EXPECT_EQ(Call(c.request), std::nullopt) << c.request;
    EXPECT_EQ(bridge->FOnLClick, c.runs ? "f" : "") << c.request;
  }
  EXPECT_THAT(errors, IsEmpty());
}

TEST(CommandTableTest, HoldsTheSeventyEightCommandsInTheirOrder) {
  const std::vector<std::string_view> expected = {
      "SetSize", "SetDragEnable", "SetBorder", "SetTransparent", "SetPluginDesktop", "MoveTo", "MainMoveTo",
      "ReLoad", "MainReLoad", "Show", "MainShow", "Hide", "MainHide", "SetTitle", "MoveLeft", "MoveRight",
      "MoveUp", "MoveDown", "GetLeft", "GetTop", "GetWidth", "GetHeight", "GetMainLeft", "GetMainTop",
      "GetMainWidth", "GetMainHeight", "GetScreenWidth", "GetScreenHeight", "GetWorkWidth", "GetWorkHeight",
      "IniWriteString", "IniWriteInteger", "IniWriteBoolean", "IniWriteDateTime", "IniReadString",
      "IniReadInteger", "IniReadBoolean", "IniReadDateTime", "SaveValue", "LoadValue", "NewWindow",
      "NewWindowTransparent", "NewDesktopWindowTransparent", "OpenWindow", "OpenWindowTransparent",
      "OpenDesktopWindowTransparent", "AddMenu", "TrayMenuShow", "TrayMenuHide", "MainMenuShow", "MainMenuHide",
      "Close", "MainClose", "Minimize", "Maximize", "Restore", "ShowOnTaskBar", "PopMessage",
      "AddListenStartDrag", "AddListenEndDrag", "AddListenLClick", "AddListenRClick", "AddListenTrayIconLClick",
      "AddListenTrayIconRClick", "AddListenTrayIconDbLClick", "AddListenTrayIconDbRClick", "RemoveListenStartDrag",
      "RemoveListenEndDrag", "RemoveListenLClick", "RemoveListenRClick", "RemoveListenTrayIconLClick",
      "RemoveListenTrayIconRClick", "RemoveListenTrayIconDbLClick", "RemoveListenTrayIconDbRClick",
      "HTTPDownload", "HTTPGet", "OpenHTTP", "Exec"};
  std::vector<std::string_view> names;
  for (const Command& c : Commands()) names.push_back(c.name);
  EXPECT_EQ(names, expected);
  // The bridge movie's own spellings reach the same rows.
  EXPECT_EQ(FindCommand("MainReload")->name, "MainReLoad");
  EXPECT_EQ(FindCommand("EXEC")->name, "Exec");
}

TEST_F(BridgeTest, TheTableHoldsEachNameOnceWithoutRegardToCase) {
  for (const Command& c : Commands()) {
    std::string upper(c.name);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(FindCommand(upper), &c) << c.name;
  }
  EXPECT_EQ(FindCommand("NoSuchCommand"), nullptr);
  EXPECT_EQ(FindCommand(std::string(200, 'a')), nullptr);
}

// ---- Listener commands and firers ----

TEST_F(BridgeTest, ListenCommandsSetAndClearTheirFieldsAndFirersCallThem) {
  struct Row {
    const char* event;
    std::string TXML::*field;
    void (TXML::*fire)();
  };
  const Row rows[] = {
      {"StartDrag", &TXML::FOnStartDrag, &TXML::FireStartDrag},
      {"EndDrag", &TXML::FOnEndDrag, &TXML::FireEndDrag},
      {"LClick", &TXML::FOnLClick, &TXML::FireLClick},
      {"RClick", &TXML::FOnRClick, &TXML::FireRClick},
      {"TrayIconLClick", &TXML::FOnTrayIconLClick, &TXML::FireTrayIconLClick},
      {"TrayIconRClick", &TXML::FOnTrayIconRClick, &TXML::FireTrayIconRClick},
      {"TrayIconDbLClick", &TXML::FOnTrayIconDbLClick, &TXML::FireTrayIconDbLClick},
      {"TrayIconDbRClick", &TXML::FOnTrayIconDbRClick, &TXML::FireTrayIconDbRClick},
  };
  for (const Row& r : rows) {
    const std::string fn = std::string("on") + r.event;
    Movie().Register(fn);
    Movie().ClearCallbacks();

    (bridge.get()->*r.fire)();  // nobody listens yet: nothing is sent
    Call(Invoke(std::string("AddListen") + r.event, {Str("first")}));
    Call(Invoke(std::string("AddListen") + r.event, {Str(fn)}));       // the second name wins
    Call(Invoke(std::string("AddListen") + r.event, {Str("x"), Str("y")}));  // wrong count: ignored
    EXPECT_EQ(bridge.get()->*r.field, fn) << r.event;
    (bridge.get()->*r.fire)();
    EXPECT_THAT(Movie().Callbacks(), ElementsAre(Invoke(fn))) << r.event;

    Call(Invoke(std::string("RemoveListen") + r.event, {Str("ignored")}));
    EXPECT_EQ(bridge.get()->*r.field, "") << r.event;
  }
}

TEST_F(BridgeTest, AnEmptyListenerNameSwitchesTheListenerOff) {
  Call(Invoke("AddListenLClick", {Str("onClick")}));
  Call(Invoke("AddListenLClick", {"<string/>"}));
  bridge->FireLClick();
  EXPECT_THAT(Movie().Callbacks(), IsEmpty());
}

TEST_F(BridgeTest, FiringAListenerTheMovieNeverRegisteredReportsAnError) {
  Call(Invoke("AddListenLClick", {Str("missing")}));
  EXPECT_THROW(bridge->FireLClick(), PlayerError);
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
    EXPECT_EQ(bridge->FOnRClick, c.name);
    bridge->FireRClick();
    ASSERT_EQ(Movie().Callbacks().size(), 1u);
    const std::string& request = Movie().Callbacks()[0];
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(request.c_str())) << request;
    EXPECT_EQ(std::string(doc.document_element().attribute("name").value()), c.name);
  }
}

TEST_F(BridgeTest, SendCallbackBuildsTheRequestFromEncodedArguments) {
  Movie().Register("onProgress");
  bridge->SendCallback("onProgress",
                       TXML::ArgString("http://h/a?x=1&y=2") + TXML::ArgNumber(-1) + TXML::ArgNumber(1000000));
  EXPECT_THAT(Movie().Callbacks(),
              ElementsAre("<invoke name=\"onProgress\" returntype=\"xml\"><arguments>"
                          "<string>http://h/a?x=1&amp;y=2</string><number>-1</number><number>1000000</number>"
                          "</arguments></invoke>"));
}

TEST(XmlEscapeTest, EscapesContentAndAttributes) {
  EXPECT_EQ(XmlEscape("Tom & Jerry <3> \"q\""), "Tom &amp; Jerry &lt;3&gt; \"q\"");
  EXPECT_EQ(XmlEscape("say \"hi\" & <go>", XmlContext::Attribute), "say &quot;hi&quot; &amp; &lt;go&gt;");
  EXPECT_EQ(XmlEscape(""), "");
}

// ---- Arguments and replies, read from inside a handler ----

class ArgumentTest : public BridgeTest {
 protected:
  // Delivers a request whose arguments are `args` and runs `read` on the bridge while it is current.
  template <typename Fn>
  std::optional<std::string> WithArgs(const std::string& args, Fn read) {
    flash->OnFlashCall = [&](const std::string& request) {
      bridge->FDocument.load_string(request.c_str());
      bridge->FRoot = bridge->FDocument.document_element();
      bridge->FArguments = bridge->FRoot.first_child();
      read(*bridge);
    };
    return Call("<invoke name=\"Test\" returntype=\"xml\"><arguments>" + args + "</arguments></invoke>");
  }
};

TEST_F(ArgumentTest, ReadsTextKindBooleanAndNumbers) {
  WithArgs("<string>Tom &amp; Jerry</string><string/><true/><TRUE/><false/><string>true</string><number>10.9</number>"
           "<number>-0.5</number><string>wide</string><undefined/>",
           [](TXML& b) {
             EXPECT_EQ(b.ArgCount(), 10);
             EXPECT_EQ(b.ReadArgText(0), "Tom & Jerry");
             EXPECT_EQ(b.ReadArgText(1), "");
             EXPECT_EQ(b.ReadArgKind(0), "string");
             EXPECT_EQ(b.ReadArgKind(9), "undefined");
             EXPECT_TRUE(b.ReadArgBool(2));
             EXPECT_TRUE(b.ReadArgBool(3));
             EXPECT_FALSE(b.ReadArgBool(4));
             EXPECT_FALSE(b.ReadArgBool(5));  // only the element <true/> is true
             EXPECT_EQ(b.ReadArgNumber(6, 0), 10);
             EXPECT_EQ(b.ReadArgNumber(7, 0), -1);
             EXPECT_EQ(b.ReadArgNumber(8, 100), 100);
           });
}

TEST_F(ArgumentTest, AnArgumentThatIsNotASingleTextEndsTheRequestWithoutReply) {
  auto reply = WithArgs("<array><property id=\"0\"><number>1</number></property></array>", [](TXML& b) {
    b.ReplyNumber(1);
    b.ReadArgText(0);
    b.ReplyNumber(2);
  });
  EXPECT_EQ(reply, std::nullopt);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("not a text"), std::string::npos);
}

TEST_F(ArgumentTest, RepliesTakeTheirExactFormsAndEscapeText) {
  struct Case {
    void (*reply)(TXML&);
    const char* expected;
  };
  const Case cases[] = {
      {[](TXML& b) { b.ReplyNumber(-42); }, "<number>-42</number>"},
      {[](TXML& b) { b.ReplyNumberText("3.5"); }, "<number>3.5</number>"},
      {[](TXML& b) { b.ReplyString("a<b&c>"); }, "<string>a&lt;b&amp;c&gt;</string>"},
      {[](TXML& b) { b.ReplyBool(true); }, "<true/>"},
      {[](TXML& b) { b.ReplyBool(false); }, "<false/>"},
      {[](TXML& b) { b.ReplyUndefined(); }, "<undefined/>"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithArgs("", c.reply), c.expected);
}

// ---- Errors are contained at the flash-call boundary ----

TEST_F(BridgeTest, MalformedRequestsAreDroppedWithoutReply) {
  const char* requests[] = {
      "<invoke name=\"AddListenLClick\"><arguments><string>f</string></arguments>",  // not well-formed
      "<invoke name=\"AddListenLClick\"/>",                                          // no child
      "",
  };
  for (const char* r : requests) EXPECT_EQ(Call(r), std::nullopt) << r;
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(bridge->FOnLClick, "");
  // The bridge goes on serving the next request.
  Call(Invoke("AddListenLClick", {Str("f")}));
  EXPECT_EQ(bridge->FOnLClick, "f");
}

TEST_F(BridgeTest, NestedCallsEachGetTheirOwnReply) {
  // The host calls the movie during a request; the movie calls the host again before returning.
  Movie().Register("inner", [this](const std::string&) {
    flash->OnFlashCall = [this](const std::string&) { bridge->ReplyString("inner reply"); };
    EXPECT_EQ(Call(Invoke("Anything")), "<string>inner reply</string>");
    return std::string("<undefined/>");
  });
  flash->OnFlashCall = [this](const std::string&) {
    bridge->ReplyNumber(1);
    bridge->SendCallback("inner");
  };
  EXPECT_EQ(Call(Invoke("Outer")), "<number>1</number>");
}

}  // namespace
}  // namespace gk::testing
