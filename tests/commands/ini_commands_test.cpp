// The eight INI commands, request in and reply out, on files in a temporary executable folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge_fixture.h"
#include "util/paths.h"
#include "support/temp_folder.h"

namespace gk {
namespace {
using test::Invoke;
using test::Num;
using test::Str;

// Gives each test a fresh folder and opens the host on it. Builder reads dir, which is constructed
// after the BridgeTest part, so it must not be needed before the fixture is fully built. InFolder
// is separate so that a test can reopen the host on another folder.
class IniCommandsTest : public test::BridgeTest {
 protected:
  HostBuilder Builder() override { return InFolder(dir.Path()); }
  HostBuilder InFolder(const std::string& folder) {
    // The qualified call matters: a plain Builder() would reach the override above, which calls
    // InFolder again without end.
    HostBuilder builder = BridgeTest::Builder();
    builder.WithFolder(folder);
    return builder;
  }
  test::TempFolder dir;
};

struct WriteCase {
  const char* what;
  std::string request;
  std::optional<std::string> file;  // a.ini afterwards; nothing when it must not exist
};

// Each case starts without a.ini, so the file's whole content is the work of that one request.
TEST_F(IniCommandsTest, WritersStoreTheirFormsAndIgnoreBadInput) {
  // The number writers store the text they were sent, but only as a number element, so the string
  // 5 writes nothing. The boolean writer is looser: a string in the value's place is stored as 0,
  // even when it reads "true".
  const WriteCase cases[] = {
      {"string", Invoke("IniWriteString", {Str("a.ini"), Str("S"), Str("K"), Str("hello")}), "[S]\r\nK=hello\r\n"},
      {"empty string", Invoke("IniWriteString", {Str("a.ini"), Str("S"), Str("K"), "<string/>"}), "[S]\r\nK=\r\n"},
      {"escaped text", Invoke("IniWriteString", {Str("a.ini"), Str("S"), Str("K"), Str("Tom & Jerry")}),
       "[S]\r\nK=Tom & Jerry\r\n"},
      {"number as sent", Invoke("IniWriteInteger", {Str("a.ini"), Str("S"), Str("K"), Num("3.5")}), "[S]\r\nK=3.5\r\n"},
      {"date as sent", Invoke("IniWriteDateTime", {Str("a.ini"), Str("S"), Str("K"), Num("45000.25")}),
       "[S]\r\nK=45000.25\r\n"},
      {"true", Invoke("IniWriteBoolean", {Str("a.ini"), Str("S"), Str("K"), "<true/>"}), "[S]\r\nK=1\r\n"},
      {"false", Invoke("IniWriteBoolean", {Str("a.ini"), Str("S"), Str("K"), "<false/>"}), "[S]\r\nK=0\r\n"},
      {"string true is false", Invoke("IniWriteBoolean", {Str("a.ini"), Str("S"), Str("K"), Str("true")}),
       "[S]\r\nK=0\r\n"},
      {"number kind in any case", Invoke("IniWriteInteger", {Str("a.ini"), Str("S"), Str("K"), "<NUMBER>5</NUMBER>"}),
       "[S]\r\nK=5\r\n"},
      {"a string where a number belongs", Invoke("IniWriteInteger", {Str("a.ini"), Str("S"), Str("K"), Str("5")}),
       std::nullopt},
      {"a number where a string belongs", Invoke("IniWriteString", {Str("a.ini"), Str("S"), Str("K"), Num("5")}),
       std::nullopt},
      {"three arguments", Invoke("IniWriteString", {Str("a.ini"), Str("S"), Str("K")}), std::nullopt},
      {"five arguments", Invoke("IniWriteString", {Str("a.ini"), Str("S"), Str("K"), Str("v"), Str("x")}),
       std::nullopt},
      {"empty file name", Invoke("IniWriteBoolean", {"<string/>", Str("S"), Str("K"), "<true/>"}), std::nullopt},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing a file that is not there is no error, which covers the first case and those after a
    // refused write.
    std::filesystem::remove(dir / "a.ini");
    // The reply is the same whether the value was stored or ignored, so only the folder shows the
    // difference.
    EXPECT_EQ(Call(c.request), std::nullopt);  // writers never reply
    if (c.file)
      EXPECT_EQ(dir.Read("a.ini"), *c.file);
    else
      EXPECT_FALSE(dir.Exists("a.ini"));
    // Catches a file created under some other name, as the empty file name might cause, which the
    // check on a.ini would miss.
    EXPECT_EQ(dir.EntryCount(), c.file ? 1u : 0u);
  }
  // Wrong kinds and counts are dropped silently; they are not reported as errors.
  EXPECT_TRUE(errors.empty());
}

struct ReadCase {
  const char* what;
  std::string request;
  // Nothing means no reply at all, while <undefined/> is a reply that stands for an empty text.
  std::optional<std::string> reply;
};

TEST_F(IniCommandsTest, ReadersAnswerInTheirForms) {
  // The requests below ask for section s and key TEXT, so names must match without regard to case.
  // Long holds 3000 characters to pass the 2047 that a read returns.
  dir.Write("a.ini",
            "[S]\r\nText=a<b&c\r\nEmpty=\r\nAbc=abc\r\nHex=0x10\r\nYes=yes\r\nZero=0\r\n"
            "Long=" +
                std::string(3000, 'x') + "\r\n");
  // A key that exists but is empty does not fall back to the default: it answers <undefined/>, not
  // d. The number readers pass the stored text on unchecked, so abc comes back as a number. The
  // boolean reader does interpret it: 0x10 is 16 and so true, 0 is false, and yes is no number and
  // gives the default.
  const ReadCase cases[] = {
      {"string", Invoke("IniReadString", {Str("a.ini"), Str("s"), Str("TEXT"), Str("d")}),
       "<string>a&lt;b&amp;c</string>"},
      {"empty value", Invoke("IniReadString", {Str("a.ini"), Str("S"), Str("Empty"), Str("d")}), "<undefined/>"},
      {"missing key, default", Invoke("IniReadString", {Str("a.ini"), Str("S"), Str("None"), Str("d")}),
       "<string>d</string>"},
      {"missing key, empty default", Invoke("IniReadString", {Str("a.ini"), Str("S"), Str("None"), "<string/>"}),
       "<undefined/>"},
      {"long value cut", Invoke("IniReadString", {Str("a.ini"), Str("S"), Str("Long"), Str("d")}),
       "<string>" + std::string(2047, 'x') + "</string>"},
      {"number text unchecked", Invoke("IniReadInteger", {Str("a.ini"), Str("S"), Str("Abc"), Num("7")}),
       "<number>abc</number>"},
      {"missing number", Invoke("IniReadInteger", {Str("a.ini"), Str("S"), Str("None"), Num("7")}),
       "<number>7</number>"},
      {"date time", Invoke("IniReadDateTime", {Str("a.ini"), Str("S"), Str("Hex"), Num("0")}), "<number>0x10</number>"},
      {"hex is true", Invoke("IniReadBoolean", {Str("a.ini"), Str("S"), Str("Hex"), "<false/>"}), "<true/>"},
      {"zero is false", Invoke("IniReadBoolean", {Str("a.ini"), Str("S"), Str("Zero"), "<true/>"}), "<false/>"},
      {"yes gives the default", Invoke("IniReadBoolean", {Str("a.ini"), Str("S"), Str("Yes"), "<true/>"}), "<true/>"},
      {"missing gives the default", Invoke("IniReadBoolean", {Str("a.ini"), Str("S"), Str("None"), "<true/>"}),
       "<true/>"},
      {"missing file", Invoke("IniReadString", {Str("sub\\a.ini"), Str("S"), Str("Text"), Str("d")}),
       "<string>d</string>"},
      {"file name of another case", Invoke("IniReadString", {Str("A.INI"), Str("S"), Str("Abc"), Str("d")}),
       "<string>abc</string>"},
      {"empty file name", Invoke("IniReadString", {"<string/>", Str("S"), Str("Text"), Str("d")}), std::nullopt},
      {"three arguments", Invoke("IniReadString", {Str("a.ini"), Str("S"), Str("Text")}), std::nullopt},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(Call(c.request), c.reply) << c.what;
  EXPECT_TRUE(errors.empty());
}

TEST_F(IniCommandsTest, WrittenValuesReadBackThroughTheCommands) {
  // A write does not create missing folders, so this one has to exist first.
  std::filesystem::create_directory(dir / "Data");
  Call(Invoke("IniWriteString", {Str("Data\\game.ini"), Str("设置"), Str("名字"), Str("张三")}));
  // The request is UTF-8 but the file is GBK, two bytes for each of these characters; the section
  // name, for one, becomes C9 E8 D6 C3.
  EXPECT_EQ(dir.Read("Data/game.ini"), "[\xC9\xE8\xD6\xC3]\r\n\xC3\xFB\xD7\xD6=\xD5\xC5\xC8\xFD\r\n");
  // Folder and file name differ in case from the written ones, yet must find the same file, and
  // the text must come back as UTF-8.
  EXPECT_EQ(Call(Invoke("IniReadString", {Str("data\\GAME.ini"), Str("设置"), Str("名字"), Str("")})),
            "<string>张三</string>");
  Call(Invoke("IniWriteString", {Str("Data\\game.ini"), Str("s"), Str("long"), Str(std::string(3000, 'y'))}));
  EXPECT_EQ(Call(Invoke("IniReadString", {Str("Data\\game.ini"), Str("s"), Str("long"), Str("")})),
            "<string>" + std::string(2047, 'y') + "</string>");
}

// The folder sub does not exist, so the request is well formed but the file cannot be written.
// Unlike a malformed request, this is reported.
TEST_F(IniCommandsTest, ARefusedWriteEndsTheRequestWithAnErrorNamingTheFile) {
  EXPECT_EQ(Call(Invoke("IniWriteString", {Str("sub\\a.ini"), Str("S"), Str("K"), Str("v")})), std::nullopt);
  // ASSERT stops the test here, since errors[0] below needs an element.
  ASSERT_EQ(errors.size(), 1u);
  // The message holds the resolved path: the host's folder in front and the backslash turned into
  // a slash.
  EXPECT_NE(errors[0].find(dir.Path() + "sub/a.ini"), std::string::npos) << errors[0];
  EXPECT_EQ(dir.EntryCount(), 0u);
}

// The executable's folder is a subfolder here, so a name that steps out of it lands in dir.
TEST_F(IniCommandsTest, NamesThatStepOutOfTheFolderReadAsMissingAndWriteNothing) {
  std::filesystem::create_directories(dir / "exe/sub");
  // The fixture opened the host on dir itself, so it is closed and opened again one level down.
  Close();
  Open(InFolder(dir / "exe"));
  // The two files differ in their value, so a read that escapes shows outside and one that
  // resolves the name within the folder shows inside. Expecting the default rules out both.
  dir.Write("x.ini", "[S]\r\nK=outside\r\n");
  dir.Write("exe/x.ini", "[S]\r\nK=inside\r\n");
  // The name sub/../x.ini would end up inside the folder, yet it is refused like the others: a ..
  // part is enough, wherever the path leads.
  const char* names[] = {"..\\x.ini", "../x.ini", "sub\\..\\..\\x.ini", "sub/../x.ini", "./../x.ini", ".."};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Call(Invoke("IniReadString", {Str(name), Str("S"), Str("K"), Str("d")})), "<string>d</string>");
    EXPECT_EQ(Call(Invoke("IniReadInteger", {Str(name), Str("S"), Str("K"), Num("7")})), "<number>7</number>");
    EXPECT_EQ(Call(Invoke("IniReadBoolean", {Str(name), Str("S"), Str("K"), "<true/>"})), "<true/>");
    EXPECT_EQ(Call(Invoke("IniWriteString", {Str(name), Str("S"), Str("K"), Str("v")})), std::nullopt);
    EXPECT_EQ(Call(Invoke("IniWriteInteger", {Str(name), Str("S"), Str("K"), Num("5")})), std::nullopt);
    // Uses a key that neither file has, so a write that got through would add a line to the
    // content compared below.
    EXPECT_EQ(Call(Invoke("IniWriteBoolean", {Str(name), Str("S"), Str("N"), "<true/>"})), std::nullopt);
  }
  EXPECT_EQ(dir.Read("x.ini"), "[S]\r\nK=outside\r\n");
  EXPECT_EQ(dir.Read("exe/x.ini"), "[S]\r\nK=inside\r\n");
  EXPECT_EQ(dir.EntryCount(), 2u);  // exe and x.ini
  EXPECT_TRUE(errors.empty());
  // A name that only looks alike is an ordinary name inside the folder.
  EXPECT_EQ(Call(Invoke("IniWriteString", {Str("sub\\x..ini"), Str("S"), Str("K"), Str("v")})), std::nullopt);
  // Here the two dots are part of a longer name and not a path part of their own. The write also
  // shows that sub is usable, so the names alone stopped the earlier ones.
  EXPECT_EQ(dir.Read("exe/sub/x..ini"), "[S]\r\nK=v\r\n");
}

// A string element with a child element is reported as an error and ends the request, whereas a
// well-formed value of the wrong kind is ignored without one.
TEST_F(IniCommandsTest, AnArgumentThatIsNotATextEndsTheRequest) {
  EXPECT_EQ(Call(Invoke("IniWriteString", {Str("a.ini"), "<string><a/>x</string>", Str("K"), Str("v")})), std::nullopt);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(dir.Exists("a.ini"));
}

}  // namespace
}  // namespace gk
