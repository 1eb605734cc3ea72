// ANSI-BBS texts over the 80x25 cells: each case feeds a small text and names the
// cells and the cursor it must give, as a PC with ANSI.SYS showed them.
#include "core/ansi_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vext {
namespace {

using namespace std::string_literals;

// Columns and rows count from 1, and rows from the top of the whole text, which differs from the
// screen's row once lines have scrolled off.
struct TextAt {
  int x, row;
  std::string text;
};
// A PC attribute byte: blink in bit 7, background in bits 4 to 6, bright in bit 3, foreground in
// bits 0 to 2.
struct AttrAt {
  int x, row;
  std::uint8_t attr;
};
struct Case {
  const char* name;
  // A std::string because one input holds a NUL byte, which would end a plain C string early; that
  // case needs the s suffix on its literal.
  std::string input;
  std::vector<TextAt> texts;
  std::vector<AttrAt> attrs = {};
  // Real positions start at 1, which leaves 0 free as the mark.
  int cursorX = 0, cursorY = 0;  // 0: not checked
};

// Only the column advances, so a text that wraps needs one TextAt for each row.
std::string Cells(const AnsiScreen& s, int x, int row, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += static_cast<char>(s.CharAt(x + static_cast<int>(i), row));
  return out;
}

// Exactly one full row: the next character lands in column 1 of row 2.
const std::string k80x(80, 'x');

// Some expected values need working out. ANSI and the PC number colours differently: 32;44 is
// green on blue, PC colours 2 and 1, so 0x12, and blink adds 0x80 for 0x92. A move of 0 counts as
// 1, which puts the O two columns after the L. 4294967297 is 2^32 + 1 and would wrap to 1 in 32
// bits, while the cursor must stop at column 80. After 75 dashes the next tab stop would be column
// 81, so the tab stops at 80.
const Case kCases[] = {
    {"LinesEndWithCrLf", "ab\r\ncd", {{1, 1, "ab "}, {1, 2, "cd "}}, {}, 3, 2},
    {"LineFeedAloneKeepsTheColumn", "ab\ncd", {{1, 2, "  cd"}}, {}, 5, 2},
    {"BackspaceMovesWithoutErasing", "abc\b\bX\b\b\bY", {{1, 1, "YXc"}}, {}, 2, 1},
    {"TabGoesToTheNextEighthColumn", "a\tb\tc", {{1, 1, "a       b       c"}}},
    {"TabStopsAtTheLastColumn", std::string(75, '-') + "\tZ", {{80, 1, "Z"}}, {}, 1, 2},
    {"ColumnEightyWrapsAtOnce", k80x + "y", {{80, 1, "x"}, {1, 2, "y"}}, {}, 2, 2},
    {"FullLineAndCrLfLeaveAnEmptyRow", k80x + "\r\ny", {{1, 2, " "}, {1, 3, "y"}}, {}, 2, 3},
    {"CtrlZEndsTheText", "ab\x1A\x1B[2Jcd", {{1, 1, "ab  "}}, {}, 3, 1},
    {"ControlAndHighBytesAreGlyphs", "\x01\x03\x0E\x80\x9B\x41\xDB\x7F",
     {{1, 1, "\x01\x03\x0E\x80\x9B\x41\xDB\x7F"}}},
    {"NulAndBellShowNothing", "a\0\ab"s, {{1, 1, "ab"}}},
    {"Colours",
     "\x1B[1;31mR\x1B[0mN\x1B[32;44mG\x1B[5mB\x1B[0;7mV\x1B[1mW\x1B[mX\x1B[38;49;1mY",
     {{1, 1, "RNGBVWXY"}},
     {{1, 1, 0x0C}, {2, 1, 0x07}, {3, 1, 0x12}, {4, 1, 0x92}, {5, 1, 0x70}, {6, 1, 0x78},
      {7, 1, 0x07}, {8, 1, 0x0F}}},
    {"CursorPosition", "\x1B[5;10HX\x1B[2;3fY\x1B[HZ\x1B[;7HW",
     {{10, 5, "X"}, {3, 2, "Y"}, {1, 1, "Z"}, {7, 1, "W"}}},
    {"CursorMoves", "\x1B[5;5H\x1B[2AU\x1B[3BD\x1B[4CR\x1B[10DL\x1B[0CO",
     {{5, 3, "U"}, {6, 6, "D"}, {11, 6, "R"}, {2, 6, "L O"}}},
    {"MovesStopAtTheEdges", "\x1B[99AU\x1B[99DL", {{1, 1, "L"}, {2, 1, " "}}, {}, 2, 1},
    {"HugeNumbersStopAtTheLastCell", "\x1B[99999999999;4294967297H", {}, {}, 80, 25},
    {"HugeMovesStopAtTheLastCell", "\x1B[65536B\x1B[4294967296C", {}, {}, 80, 25},
    {"SaveAndRestore", "ab\x1B[s\x1B[10;10Hcd\x1B[uX", {{1, 1, "abX"}, {10, 10, "cd"}}},
    {"ClearScreenHomes", "abc\x1B[4;1Hdef\x1B[2JZ", {{1, 1, "Z  "}, {1, 4, "   "}}, {}, 2, 1},
    {"ClearToEndOfScreen", "abc\r\ndef\x1B[1;2H\x1B[J", {{1, 1, "a  "}, {1, 2, "   "}}},
    {"ClearToCursor", "abc\r\ndef\x1B[2;2H\x1B[1J", {{1, 1, "   "}, {1, 2, "  f"}}},
    {"ClearLine", "abcdef\x1B[1;3H\x1B[Kg\r\nabcdef\x1B[2;3H\x1B[1Kh\r\nabc\x1B[2K",
     {{1, 1, "abg   "}, {1, 2, "  hdef"}, {1, 3, "   "}}},
    {"ClearTakesTheColours", "\x1B[44m\x1B[2J", {}, {{1, 1, 0x17}, {80, 25, 0x17}}},
    {"UnterminatedSequenceShowsNothing", "ab\x1B[12;4", {{1, 1, "ab  "}}, {}, 3, 1},
    {"LoneEscapeIsItsGlyph", "\x1BXa\x1B", {{1, 1, "\x1BXa "}}},
    {"BrokenSequenceGoesOnAsText", "\x1B[1\x01x\x1B[2\r\ny", {{1, 1, "\x01x"}, {1, 2, "y"}}},
    {"PrivateAndUnknownSequencesAreIgnored", "\x1B[?7hA\x1B[6nB\x1B[1 qC\x1B[=1hD",
     {{1, 1, "ABCD"}}},
    {"ManyParameters", "\x1B[" + [] {
       // A thousand zeros come before the final 1. The expected 0x07, not 0x0F, means that a bold
       // so far down the list has no effect.
       std::string p;
       for (int i = 0; i < 1000; ++i) p += "0;";
       return p;
     }() + "1mA",
     {{1, 1, "A"}}, {{1, 1, 0x07}}},
};

class AnsiScreenCases : public ::testing::TestWithParam<Case> {};

TEST_P(AnsiScreenCases, GivesTheCellsOfADosScreen) {
  const Case& c = GetParam();
  AnsiScreen screen;
  screen.Feed(c.input);
  // No case scrolls, so the text stays exactly one screen high.
  EXPECT_EQ(screen.Rows(), AnsiScreen::kRows);
  for (const TextAt& t : c.texts)
    EXPECT_EQ(Cells(screen, t.x, t.row, t.text.size()), t.text) << "at " << t.x << "," << t.row;
  for (const AttrAt& a : c.attrs)
    EXPECT_EQ(screen.AttrAt(a.x, a.row), a.attr) << "attribute at " << a.x << "," << a.row;
  // cursorX alone decides, so a case that checks the cursor must give both numbers.
  if (c.cursorX) {
    EXPECT_EQ(screen.CursorX(), c.cursorX);
    EXPECT_EQ(screen.CursorY(), c.cursorY);
  }
}

// The case names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, AnsiScreenCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each line ends with CR LF, so the cursor rests one row below the last: 30 lines leave it on row
// 31.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(AnsiScreen, RowsScrolledOffStayAboveTheScreen) {
  AnsiScreen screen;
  // A sequence split between two feeds goes on where it stopped.
  EXPECT_TRUE(screen.Feed(NumberedLines(30) + "\x1B[1"));
  EXPECT_TRUE(screen.Feed(";3HX"));
  EXPECT_EQ(screen.Rows(), 31);
  EXPECT_FALSE(screen.Cut());
  EXPECT_EQ(Cells(screen, 1, 1, 6), "Line 1");
  // Row 1 of the screen is now row 7 of the text.
  EXPECT_EQ(Cells(screen, 1, 7, 6), "LiXe 7");

  VideoMemory video;
  screen.Show(video, 2);
  EXPECT_EQ(video.CharAt(6, 1), '2');
  screen.Show(video, 1000);  // past the end: the last screen
  EXPECT_EQ(video.CharAt(3, 1), 'X');
  EXPECT_EQ(video.CharAt(1, 25), ' ');
}

TEST(AnsiScreen, StopsAtItsRowLimitAndSaysSo) {
  AnsiScreen screen(40);
  EXPECT_FALSE(screen.Feed(NumberedLines(100)));
  EXPECT_TRUE(screen.Cut());
  EXPECT_TRUE(screen.Ended());
  EXPECT_EQ(screen.Rows(), 40);
  EXPECT_EQ(Cells(screen, 1, 40, 7), "Line 40");
  // Once ended, the screen refuses further text too.
  EXPECT_FALSE(screen.Feed("more"));
}

TEST(AnsiScreen, CtrlZEndsWithoutCut) {
  AnsiScreen screen;
  // Feed returns false here as at the row limit; Cut is what tells the two ends apart.
  EXPECT_FALSE(screen.Feed("ab\x1A" + NumberedLines(100)));
  EXPECT_TRUE(screen.Ended());
  EXPECT_FALSE(screen.Cut());
  // Still one screen: had the lines after Ctrl-Z been taken, the text would have grown past 25
  // rows.
  EXPECT_EQ(screen.Rows(), 25);
}

}  // namespace
}  // namespace vext
