#include <gtest/gtest.h>

#include "util/numbers.h"

namespace gk {
namespace {

TEST(NumbersTest, FloorNumberOrRoundsDownAndFallsBackToTheDefault) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"300", 300},
      {"10.9", 10},
      {"-0.5", -1},
      {" 7 ", 7},
      {"+2", 2},
      {"1e3", 1000},
      {".5", 0},
      {"wide", 99},
      {"", 99},
      {"0x10", 99},
      {"inf", 99},
      {"nan", 99},
      {"1,5", 99},
      {"5.", 5},
      {"1e30", 2147483647},
      {"-1e30", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(FloorNumberOr(c.text, 99), c.expected) << c.text;
}

TEST(NumbersTest, WholeNumberOrTakesDecimalAndHexadecimal) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"16496", 16496},
      {"$6070", 0x6070},
      {"x6070", 0x6070},
      {"0X6070", 0x6070},
      {"  -12", -12},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"2147483648", 7},
      {"12.5", 7},
      {"", 7},
      {"abc", 7},
      {"$", 7},
      {"0x1G", 7},
  };
  for (const auto& c : cases) EXPECT_EQ(WholeNumberOr(c.text, 7), c.expected) << c.text;
}

}  // namespace
}  // namespace gk
