/*
 * Checks the string helpers at the edges of their rules: characters next to the alphabet, the
 * limits of 32 bits, widths on both sides of the text's length, and text that is almost a number.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vext {
namespace {

TEST(Strings, UpperCaseMapsOnlyAToZ) {
  // The literal is in two pieces because a hex escape takes in every hex digit after it, b and c
  // included.
  EXPECT_EQ(UpperCase("\x84" "bc"), "\x84" "BC");
  // ` and { stand directly before a and after z in ASCII, so a range wrong by one shows here.
  EXPECT_EQ(UpperCase("az{`@AZ09 \x81\xA4"), "AZ{`@AZ09 \x81\xA4");
  std::string s = "john smith";
  UpperCaseInPlace(s);
  EXPECT_EQ(s, "JOHN SMITH");
}

TEST(Strings, IntToStrIsPlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-1), "-1");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

TEST(Strings, PadRightFillsOrCutsToTheWidth) {
  struct Case {
    std::string s;
    std::size_t width;
    char fill;
    std::string expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"abc", 5, '.', "abc.."},
           {"abcdefg", 5, '.', "abcde"},
           {"abcde", 5, '.', "abcde"},
           {"", 3, '\xB0', "\xB0\xB0\xB0"},
           {"abc", 0, ' ', ""},
       }) {
    EXPECT_EQ(PadRight(c.s, c.width, c.fill), c.expected) << c.s << " to " << c.width;
  }
}

TEST(Strings, CutTo255KeepsTheFirst255) {
  EXPECT_EQ(CutTo255(std::string(300, 'x')), std::string(255, 'x'));
  EXPECT_EQ(CutTo255("short"), "short");
}

TEST(Strings, WholeNumberValueTakesOnlyWholeNumbers) {
  struct Case {
    const char* text;
    std::int32_t expected;
  };
  // Leading spaces are accepted, trailing ones are not. 2147483648 is one past the largest value
  // and gives 0, neither clamped nor wrapped, so a result of 0 does not tell bad text from a real
  // zero.
  for (const Case& c : std::initializer_list<Case>{
           {"42", 42},
           {"   42", 42},
           {"-7", -7},
           {"  -0", 0},
           {"007", 7},
           {"2147483647", 2147483647},
           {"-2147483648", INT32_MIN},
           {"2147483648", 0},
           {"-2147483649", 0},
           {"99999999999999999999", 0},
           {"", 0},
           {"   ", 0},
           {"-", 0},
           {"+5", 0},
           {"- 7", 0},
           {"4 2", 0},
           {"42 ", 0},
           {"12a", 0},
           {"1.5", 0},
           {"?", 0},
       }) {
    EXPECT_EQ(WholeNumberValue(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace vext
