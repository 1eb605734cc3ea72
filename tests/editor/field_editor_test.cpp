/*
 * Runs EditField and EditDate on a headless screen and compares what they leave behind: the text,
 * the cursor, the drawn cells with their colours, and the beeps. Table rows supply the keys and
 * the expected results, and every row gets its own EditorContext and HeadlessScreen, so nothing
 * carries over between cases. The keys are queued before the editor is called, since the call
 * itself reads them up to the Enter or Esc that closes each script.
 */
#include "editor/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::HeadlessScreen;

// Key scripts: ordinary characters as they stand, an extended key as 0 and its scan.
std::string X(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }
std::string Times(const std::string& keys, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

// Walks the string by its length, so the 0 that starts an extended key does not end the script.
// The cast turns a char such as 0x85, negative where char is signed, back into 0x85.
void Feed(HeadlessScreen& hs, const std::string& keys) {
  for (char c : keys) hs.keys.Byte(static_cast<std::uint8_t>(c));
}

const std::string P = "\xB0";  // the pad as the window shows it
// kShort is expected when a key has nowhere to go, such as Left on the first position, and for
// function keys; kRefused when the mode does not take the typed character.
const BeepRecord kShort{100, 20}, kRefused{100, 250};

struct FieldCase {
  const char* name;
  std::string initial;
  int width, maxLen;
  // 'T' takes even control characters. 'N' takes digits, one dot, a dash in first place only, and
  // '?'. 'A' turns letters into upper case and 'M' keeps their case; both refuse dots and spaces.
  char mode;
  std::string keys;
  std::string text;    // returned
  int cursorX;         // column of the cursor when the last key was read
  std::string window;  // the window's cells afterwards
  std::vector<BeepRecord> beeps;
};

class EditFieldTest : public ::testing::TestWithParam<FieldCase> {};

// Expected cursor columns count from the screen's edge: with kX at 5, a cursorX of 5 is the first
// position and 9 the last of a window five wide.
constexpr int kX = 5, kY = 3;

TEST_P(EditFieldTest, EditsAsScripted) {
  const FieldCase& c = GetParam();
  EditorContext ctx;
  HeadlessScreen hs(ctx.screen);
  Feed(hs, c.keys);
  std::string s = c.initial;
  EditField(ctx, s, c.width, c.maxLen, kX, kY, c.mode, FieldPad);
  EXPECT_EQ(s, c.text);
  // A key left over means the editor returned before the Enter or Esc that ends the script.
  EXPECT_TRUE(hs.keys.Empty()) << "keys left: " << hs.keys.Remaining();
  EXPECT_EQ(hs.video().CursorX(), c.cursorX);
  EXPECT_EQ(hs.Text(kX, kY, c.width), c.window);
  EXPECT_EQ(hs.Beeps(), c.beeps);
  // The colour covers the full width, including a cell past maxLen that shows a blank instead of
  // the pad.
  for (int i = 0; i < c.width; ++i) EXPECT_EQ(hs.Attr(kX + i, kY), 0x0F);
}

// WideValueEditedIsCut fixes the order of steps: 2147483647 is cut to 21474 first and Del then
// leaves 1474, whereas deleting first would give 14748. In TypingScrollsWindow twelve letters pass
// through ten cells, so the window starts at d and the cursor stands on the pad after l, at column
// 5 + 9 = 14.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldTest,
    ::testing::Values(
        FieldCase{"EmptyEnter", "", 5, 5, 'T', "\r", "", 5, P + P + P + P + P, {}},
        FieldCase{"OnlyPadComesBackEmptyAfterAnEdit", P + P, 5, 5, 'T', "x\b\r", "", 5, P + P + P + P + P, {}},
        // Left without an edit, the text comes back as it came, however wide.
        FieldCase{"UneditedComesBackAsItCame", P + P, 5, 5, 'T', "\r", P + P, 5, P + P + P + P + P, {}},
        FieldCase{"WideValueUneditedStaysWhole", "2147483647", 5, 5, 'N',
                  X(scan::End) + X(scan::Home) + "\x1b", "2147483647", 5, "21474", {}},
        FieldCase{"WideValueEditedIsCut", "2147483647", 5, 5, 'N', X(scan::Del) + "\r", "1474", 5,
                  "1474" + P, {}},
        FieldCase{"DelOnPadIsNoEdit", "ab", 5, 5, 'T', X(scan::End) + X(scan::Del) + "\r", "ab", 7,
                  "ab" + P + P + P, {}},
        FieldCase{"EscKeepsText", "", 5, 5, 'T', "ab\x1b", "ab", 7, "ab" + P + P + P, {}},
        FieldCase{"ControlCharacterInText", "", 3, 3, 'T', "\x01\r", "\x01", 6, "\x01" + P + P, {}},
        FieldCase{"ControlCharacterRefusedInNumber", "", 3, 3, 'N', "\x01\r", "", 5, P + P + P, {kRefused}},
        FieldCase{"UpperCaseRefusesDotAndSpace", "", 5, 5, 'A', "ab. c\r", "ABC", 8, "ABC" + P + P,
                  {kRefused, kRefused}},
        FieldCase{"LettersRefuseDigitsDashDotSpace", "", 5, 5, 'M', "a1-. b\r", "ab", 7, "ab" + P + P + P, {kRefused, kRefused, kRefused, kRefused}},
        FieldCase{"SecondDotRefused", "12.5", 5, 5, 'N', X(scan::Right) + ".\r", "12.5", 6, "12.5" + P,
                  {kRefused}},
        FieldCase{"DotOnDotMovesOn", "12.5", 5, 5, 'N', X(scan::Right) + X(scan::Right) + ".\r", "12.5", 8,
                  "12.5" + P, {}},
        FieldCase{"DashOnlyFirst", "", 5, 5, 'N', "--x?\r", "-?", 7, "-?" + P + P + P, {kRefused, kRefused}},
        FieldCase{"SecondLeadingDashRefused", "-5", 5, 5, 'N', "-\r", "-5", 5, "-5" + P + P + P, {kRefused}},
        FieldCase{"InsertOnFullFieldDropsLast", "abcde", 5, 5, 'T', "x\r", "xabcd", 6, "xabcd", {}},
        FieldCase{"OverwriteAfterIns", "abc", 5, 5, 'T', X(scan::Ins) + "x\r", "xbc", 6, "xbc" + P + P, {}},
        // Every field starts in insert mode on its first position: a shown 0 stays
        // behind what is typed unless Del takes it first.
        FieldCase{"TypedInFrontOfAShownZero", "0", 5, 5, 'N', "1\r", "10", 6, "10" + P + P + P, {}},
        FieldCase{"DelFirstReplacesTheZero", "0", 5, 5, 'N', X(scan::Del) + "1\r", "1", 6, "1" + P + P + P + P, {}},
        FieldCase{"LastPositionReplaces", "abcde", 5, 5, 'T', X(scan::End) + "x" + X(scan::Right) + "\r",
                  "abcdx", 9, "abcdx", {kShort}},
        FieldCase{"RightStopsOnFirstPad", "ab", 5, 5, 'T', Times(X(scan::Right), 3) + "\r", "ab", 7,
                  "ab" + P + P + P, {kShort}},
        FieldCase{"EndOnFullField", "abcde", 5, 5, 'T', X(scan::End) + "\r", "abcde", 9, "abcde", {}},
        FieldCase{"TypingScrollsWindow", "", 10, 40, 'T', "abcdefghijkl\r", "abcdefghijkl", 14,
                  "defghijkl" + P, {}},
        FieldCase{"HomeScrollsBack", "", 10, 40, 'T', "abcdefghijkl" + X(scan::Home) + "\r", "abcdefghijkl",
                  5, "abcdefghij", {}},
        FieldCase{"EndScrollsAgain", "", 10, 40, 'T',
                  "abcdefghijkl" + X(scan::Home) + X(scan::End) + "\r", "abcdefghijkl", 14,
                  "defghijkl" + P, {}},
        FieldCase{"HomeAndLeftAtStartBeep", "ab", 5, 5, 'T', X(scan::Home) + X(scan::Left) + "\r", "ab", 5,
                  "ab" + P + P + P, {kShort, kShort}},
        FieldCase{"BackspaceDeletesLeft", "abc", 5, 5, 'T', X(scan::End) + "\b\b\b\b\r", "", 5,
                  P + P + P + P + P, {kShort}},
        FieldCase{"DelNeverBeeps", "abc", 5, 5, 'T', Times(X(scan::Del), 4) + "\r", "", 5,
                  P + P + P + P + P, {}},
        FieldCase{"FunctionKeysBeepNavigationIgnored", "ab", 5, 5, 'T',
                  X(scan::F1) + X(scan::CtrlF3) + X(scan::ShiftTab) + X(scan::Up) + X(scan::PgDn) + "\t\r",
                  "ab", 5, "ab" + P + P + P, {kShort, kShort, kShort}},
        FieldCase{"UnknownExtendedKeyIgnored", "ab", 5, 5, 'T', X(0x85) + X(0x20) + "\r", "ab", 5,
                  "ab" + P + P + P, {}},
        FieldCase{"WindowPastMaxLenBlank", "ab", 6, 5, 'T', "\r", "ab", 5, "ab" + P + P + P + " ", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The five cells are columns 79 and 80 of row 3 and columns 1 to 3 of row 4. After three letters
// the cursor is at 79 + 3 = 82, which is column 2 of the next row.
TEST(EditFieldTest, WindowPastColumn80CarriesCursorToNextRow) {
  EditorContext ctx;
  HeadlessScreen hs(ctx.screen);
  hs.keys.Type("abc\r");
  std::string s;
  EditField(ctx, s, 5, 5, 79, 3, 'T', FieldPad);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(hs.video().CursorX(), 2);
  EXPECT_EQ(hs.video().CursorY(), 4);
  EXPECT_EQ(hs.Text(79, 3, 5), "abc" + P + P);
}

struct DateCase {
  const char* name;
  std::string keys;
  std::string date;
  // Offsets 2 and 5 are the slashes, which the cursor steps over.
  int cursorOffset;  // from x, when the last key was read
  int refusals;
};

class EditDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(EditDateTest, EditsAsScripted) {
  const DateCase& c = GetParam();
  EditorContext ctx;
  HeadlessScreen hs(ctx.screen);
  Feed(hs, c.keys);
  std::string d = "01/01/01";
  EditDate(ctx, d, 10, 5);
  EXPECT_EQ(d, c.date);
  EXPECT_TRUE(hs.keys.Empty());
  EXPECT_EQ(hs.video().CursorX(), 10 + c.cursorOffset);
  EXPECT_EQ(hs.Text(10, 5, 8), c.date);
  EXPECT_EQ(hs.Attr(10, 5), 0x0F);
  // The list must match exactly, so a case with no refusals also proves that moves and ignored
  // keys stay silent.
  EXPECT_EQ(hs.Beeps(), std::vector<BeepRecord>(static_cast<std::size_t>(c.refusals), {100, 100}));
  EXPECT_FALSE(hs.video().CursorVisible());
}

// A refused digit beeps and leaves the old one, yet the cursor moves on: in "13" the 1 gives month
// 11, the 3 would make 13 and is refused, and the cursor goes to offset 3. On the last place
// digits overwrite each other, so "789" ends as 9. In the last case Home does move, from offset 7
// to 0; the keys after it change nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditDateTest,
    ::testing::Values(
        DateCase{"DigitsFillInOrder", "1231\r", "12/31/01", 6, 0},
        DateCase{"MonthUnitsAfterOne", "12\r", "12/01/01", 3, 0},
        DateCase{"MonthUnitsRefusedStillMoves", "13\r", "11/01/01", 3, 1},
        DateCase{"MonthTensAtMostOne", "2\r", "01/01/01", 1, 1},
        DateCase{"DayTensAtMostThree", X(scan::Right) + X(scan::Right) + "4\r", "01/01/01", 4, 1},
        DateCase{"DayUnitsAfterThree", X(scan::Right) + X(scan::Right) + "32\r", "01/31/01", 6, 1},
        DateCase{"AnyDigitAfterLowTens", "09" + std::string("29") + "\r", "09/29/01", 6, 0},
        DateCase{"LastDigitStays", X(scan::End) + "789\r", "01/01/09", 7, 0},
        DateCase{"Moves", X(scan::Right) + X(scan::End) + X(scan::Left) + "5\x1b", "01/01/51", 7, 0},
        DateCase{"HomeAndOtherKeysIgnored",
                 X(scan::End) + X(scan::Home) + X(scan::Left) + X(scan::Del) + "x/\r", "01/01/01", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A short text gets its places for the digits, and keeps them only when one is typed.
TEST(EditDateTest, ShortDateGetsItsPlaces) {
  for (const char* keys : {"\r", "1\r"}) {
    EditorContext ctx;
    HeadlessScreen hs(ctx.screen);
    hs.keys.Type(keys);
    std::string d;
    // The result tells whether the date was edited: Enter alone gives false and d stays empty
    // although zeros are on the screen, while the 1 gives true and stores 10/00/00.
    EXPECT_EQ(EditDate(ctx, d, 1, 1), keys[0] == '1');
    EXPECT_EQ(hs.Text(1, 1, 8), keys[0] == '1' ? "10/00/00" : "00/00/00");
    EXPECT_EQ(d, keys[0] == '1' ? "10/00/00" : "");
  }
}

}  // namespace
}  // namespace vext
