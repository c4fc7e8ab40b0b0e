#include <gtest/gtest.h>

#include "util/text.h"

namespace gk::text {
namespace {

TEST(TextTest, Utf16RoundTripKeepsEveryCharacter) {
  const std::string samples[] = {"", "plain", "显示蓝雀", "\xF0\x9F\x98\x80 emoji", "mixed 中 \xEA\xB0\x80"};
  for (const auto& s : samples) EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s);
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), std::u16string(u"\xD83D\xDE00"));
  EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");  // a lone surrogate
  EXPECT_EQ(Utf8ToUtf16("\xFFx"), std::u16string(u"\xFFFDx"));
}

TEST(TextTest, AnsiIsCodePage936ByDefault) {
  ASSERT_EQ(AnsiCodePage(), 936);
  EXPECT_EQ(Utf8ToAnsi("中文 ok"), "\xD6\xD0\xCE\xC4 ok");
  EXPECT_EQ(AnsiToUtf8("\xD6\xD0\xCE\xC4 ok"), "中文 ok");
  EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80z"), "a?z");  // no place in the code page
  EXPECT_EQ(AnsiToUtf8("a\xFF"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace gk::text
