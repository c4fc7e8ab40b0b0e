/*
 * Checks both directions of the XML call format: ParseRequest turns text into a name and
 * arguments, and the Encode functions build the same form from values. Input falls into three
 * outcomes: a request, an empty optional for well-formed XML with another root, and a
 * MalformedRequest with an exact message for text that is not well formed. A round trip ties the
 * two halves together, and the escaping they rely on is tested last.
 */
#include <gtest/gtest.h>

#include "protocol/external_interface.h"
#include "protocol/xml_escape.h"

namespace gk::test {
namespace {

// Wraps the arguments without escaping them, so a test can put broken markup inside an otherwise
// correct call.
std::string Call(const std::string& arguments) {
  return R"(<invoke name="Test" returntype="xml"><arguments>)" + arguments + "</arguments></invoke>";
}

// ---- Requests ----

TEST(ParseRequestTest, ReadsTheNameAndEachArgumentsKindTextAndTruth) {
  std::optional<Request> r = ParseRequest(
      R"(<invoke name="on&quot;x&quot;" returntype="xml"><arguments><string>Tom &amp; Jerry</string><string/>)"
      "<true/><TRUE/><false/><string>true</string><number>10.9</number><undefined/></arguments></invoke>");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->name, "on\"x\"");
  const Arguments& a = r->arguments;
  EXPECT_EQ(a.Count(), 8);
  EXPECT_EQ(a.Text(0), "Tom & Jerry");
  // A self-closed string has no text node at all, yet it reads as empty text rather than as an
  // error.
  EXPECT_EQ(a.Text(1), "");
  EXPECT_EQ(a.Kind(0), "string");
  EXPECT_EQ(a.Kind(7), "undefined");
  EXPECT_TRUE(a.Bool(2));
  // The element name is matched without regard to letter case.
  EXPECT_TRUE(a.Bool(3));
  EXPECT_FALSE(a.Bool(4));
  EXPECT_FALSE(a.Bool(5));  // only the element <true/> is true
  EXPECT_EQ(a.Text(6), "10.9");
  // Index 8 is one past the last of eight arguments. out_of_range is a logic_error, so a handler
  // for the runtime_error of a non-text argument does not catch it.
  EXPECT_THROW(a.Text(8), std::out_of_range);
}

TEST(ParseRequestTest, AnArgumentThatIsNotASinglePieceOfTextHasNoText) {
  // The array holds an element instead of text, and the first string holds text, an element and
  // more text, so neither is a single piece. The bare word after the last string counts as the
  // fourth argument.
  std::optional<Request> r =
      ParseRequest(Call("<array><property id=\"0\"><number>1</number></property></array><string>a<b/>c</string>"
                        "<string><![CDATA[<&>]]></string>bare"));
  ASSERT_TRUE(r);
  const Arguments& a = r->arguments;
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(a.Kind(0), "array");  // its kind is still there to read
  // Written out instead of EXPECT_THROW because the message matters too: it names the index of the
  // argument.
  try {
    a.Text(0);
    ADD_FAILURE() << "read the text of an array";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "argument 0 is not a text");
  }
  EXPECT_THROW(a.Text(1), std::runtime_error);
  EXPECT_EQ(a.Text(2), "<&>");
  EXPECT_EQ(a.Kind(3), "");  // a bare piece of text stands for itself
  EXPECT_EQ(a.Text(3), "bare");
}

TEST(ParseRequestTest, ARootOtherThanANamedInvokeIsNoRequest) {
  EXPECT_FALSE(ParseRequest(R"(<call name="Test"><arguments/></call>)"));
  // The element name may be in any letter case, as the next request shows, but the attribute must
  // be exactly "name". A mismatch gives an empty optional and does not throw.
  EXPECT_FALSE(ParseRequest(R"(<invoke NAME="Test"><arguments/></invoke>)"));
  std::optional<Request> upper = ParseRequest(R"(<INVOKE name="Test"><arguments/></INVOKE>)");
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper->arguments.Count(), 0);
}

// Well-formed XML passes whatever else it holds; text that is not throws, with what is wrong.
TEST(ParseRequestTest, AcceptsWellFormedTextOnly) {
  struct Case {
    std::string text;
    const char* fault;  // nullptr: accepted
  };
  const std::string ok = Call("<string>a</string>");
  // The accepted rows hold traps for a simple scan: "]>" inside a quoted entity value must not end
  // the document type, and "&bogus;" is harmless in comments, processing instructions and CDATA.
  // In the row with attributes a to j, ten different names come before the second i, so a
  // duplicate must be found in a longer list too.
  const Case cases[] = {
      {ok, nullptr},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE invoke [<!ENTITY e \"]>\">]>" + ok +
           "<!-- after --><?pi after?>\n",
       nullptr},
      {Call("<string>&amp;&lt;&gt;&quot;&apos;&#65;&#x42;</string><!-- &bogus; --><?pi &bogus;?>"), nullptr},
      {Call("<string><![CDATA[&bogus; & <]]></string>"), nullptr},
      {R"(<invoke name="a&amp;b&#34;" x='1 &gt; 0'><arguments/></invoke>)", nullptr},
      {"<invoke name=\"a>b/\" x='\"'\n><arguments ><string/><number>1</number></arguments\t></invoke >", nullptr},
      {ok + "trailing", "malformed request: text after the root element"},
      {"x" + ok, "malformed request: text before the root element"},
      {ok + ok, "malformed request: a second root element"},
      {ok + "<!DOCTYPE invoke>", "malformed request: a document type after the root element"},
      {R"(<invoke name="Test"><?xml version="1.0"?><arguments/></invoke>)",
       "malformed request: an XML declaration that is not at the start"},
      {R"(<invoke name="a" name="b"><arguments/></invoke>)",
       "malformed request: the attribute name appears twice in one element"},
      {Call(R"(<string id="1" kind="x" id="2">a</string>)"),
       "malformed request: the attribute id appears twice in one element"},
      {Call(R"(<string a="" b="" c="" d="" e="" f="" g="" h="" i="" j="" i="">a</string>)"),
       "malformed request: the attribute i appears twice in one element"},
      {Call("<string>&bogus;</string>"), "malformed request: undefined entity &bogus;"},
      {R"(<invoke name="&bogus;"><arguments/></invoke>)", "malformed request: undefined entity &bogus;"},
      {Call("<string>Tom & Jerry</string>"), "malformed request: an '&' that begins no reference"},
      {Call("<string>&#x;</string>"), "malformed request: an '&' that begins no reference"},
      {R"(<invoke name="a<b"><arguments/></invoke>)", "malformed request: a '<' in an attribute value"},
      {Call("<string>a</string"), "malformed request: Error parsing end element tag"},  // the parser's own word
      {R"(<invoke name="Test"/>)", "malformed request: the root element has no child"},
      {"", "malformed request: No document element found"},
  };
  for (const Case& c : cases) {
    try {
      // Only the absence of an exception counts here; the returned optional is not looked at.
      // Reaching the next line with a fault expected fails the row.
      ParseRequest(c.text);
      EXPECT_EQ(c.fault, nullptr) << c.text;
    } catch (const MalformedRequest& e) {
      EXPECT_STREQ(e.what(), c.fault ? c.fault : "(accepted)") << c.text;
    }
  }
}

// ---- Values ----

TEST(EncodeTest, ValuesTakeTheirExactForms) {
  EXPECT_EQ(EncodeNumber(-42), "<number>-42</number>");
  EXPECT_EQ(EncodeNumberText("3.5"), "<number>3.5</number>");
  // In content the closing angle bracket is escaped as well, though XML seldom requires it, and
  // quotes are left alone.
  EXPECT_EQ(EncodeString("a<b&c>\"d\""), "<string>a&lt;b&amp;c&gt;\"d\"</string>");
  // Written as an open and close pair, not self-closed; the parser reads both forms as empty text.
  EXPECT_EQ(EncodeString(""), "<string></string>");
  EXPECT_EQ(EncodeBool(true), "<true/>");
  EXPECT_EQ(EncodeBool(false), "<false/>");
  EXPECT_EQ(EncodeUndefined(), "<undefined/>");
  // The name is escaped as an attribute, quotes included, but the arguments are already encoded
  // elements joined end to end and go in as they are. Escaping them again would turn their tags
  // into text.
  EXPECT_EQ(EncodeInvoke("on\"x\"&<", EncodeString("a") + EncodeNumber(1)),
            R"(<invoke name="on&quot;x&quot;&amp;&lt;" returntype="xml"><arguments><string>a</string>)"
            "<number>1</number></arguments></invoke>");
  EXPECT_EQ(EncodeInvoke("f"), R"(<invoke name="f" returntype="xml"><arguments></arguments></invoke>)");
}

TEST(EncodeTest, AnEncodedCallParsesBackToTheSameValues) {
  const std::string texts[] = {"", "Tom & Jerry <3>", "点击 \xF0\x9F\x98\x80", "a\"b'c"};
  for (const std::string& t : texts) {
    // The same text is sent as the name and as an argument, so one pass covers both attribute and
    // content escaping. The samples include empty text, both kinds of quote and a character that
    // takes four bytes in UTF-8.
    std::optional<Request> r = ParseRequest(EncodeInvoke(t, EncodeString(t)));
    ASSERT_TRUE(r) << t;
    EXPECT_EQ(r->name, t);
    EXPECT_EQ(r->arguments.Text(0), t);
  }
}

TEST(XmlEscapeTest, EscapesContentAndAttributes) {
  EXPECT_EQ(XmlEscape("Tom & Jerry <3> \"q\""), "Tom &amp; Jerry &lt;3&gt; \"q\"");
  // The attribute context adds only the escaping of double quotes, which would otherwise end the
  // value early.
  EXPECT_EQ(XmlEscape("say \"hi\" & <go>", XmlContext::Attribute), "say &quot;hi&quot; &amp; &lt;go&gt;");
  EXPECT_EQ(XmlEscape(""), "");
}

}  // namespace
}  // namespace gk::test
