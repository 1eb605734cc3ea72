/*
 * Checks the text-mode drawing routines against cells worked out by hand. A table test gives each
 * case a new HeadlessScreen, draws through hs.screen() and reads the result back through
 * hs.video(). Where ExpectOnlyCells compares the result, the whole screen counts, so a stray write
 * far from the text fails too. Columns and rows start at 1, and a cell is two bytes, character
 * then attribute, at offset ((y - 1) * 80 + (x - 1)) * 2. An attribute is the foreground plus 16
 * times the background, plus 0x80 for blinking.
 */
#include "core/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::HeadlessScreen;

struct Cell {
  int x;
  int y;
  std::uint8_t ch;
  std::uint8_t attr;
};

// The screen must hold a blank screen with exactly these cells changed.
void ExpectOnlyCells(const VideoMemory& video, const std::vector<Cell>& cells) {
  // Starts out blank like the memory of a new HeadlessScreen, so an empty list demands an
  // untouched screen.
  VideoMemory expected;
  for (const Cell& c : cells) expected.SetCell(c.x, c.y, c.ch, c.attr);
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) {
      // ASSERT ends this function at the first wrong cell, which spares the log up to 2000 of
      // them. The calling test still goes on.
      ASSERT_EQ(video.CharAt(x, y), expected.CharAt(x, y)) << "char at " << x << "," << y;
      ASSERT_EQ(video.AttrAt(x, y), expected.AttrAt(x, y)) << "attr at " << x << "," << y;
    }
}

// Expected cells for a text in one colour. At column 80 it wraps: ten characters from column 75
// fill 75 to 80 and then columns 1 to 4 of the next row.
std::vector<Cell> Cells(int x, int y, std::string_view text, std::uint8_t attr) {
  std::vector<Cell> cells;
  for (char c : text) {
    cells.push_back({x, y, static_cast<std::uint8_t>(c), attr});
    if (++x > 80) x = 1, ++y;
  }
  return cells;
}

TEST(WriteColour, WritesAtTheCursorAndMovesItOnlyWhileOnTheScreen) {
  struct Case {
    const char* name;
    int x, y;
    std::uint8_t bg, fg;
    bool blink;
    std::string text;
    std::vector<Cell> cells;
    int cursorX, cursorY;
  };
  // The cursor follows only if it stays on the row: 77 + 3 = 80 moves it, 75 + 10 = 85 leaves it
  // at the start although the text itself wraps. Blinking yellow on red is 0x80 + 4 * 16 + 14 =
  // 0xCE.
  const std::vector<Case> cases = {
      {"plain", 1, 1, 1, 15, false, "AB", Cells(1, 1, "AB", 0x1F), 3, 1},
      {"blink", 5, 2, 4, 14, true, "!", Cells(5, 2, "!", 0xCE), 6, 2},
      {"empty", 7, 7, 0, 15, false, "", {}, 7, 7},
      {"ten at column 75", 75, 3, 0, 7, false, "0123456789", Cells(75, 3, "0123456789", 0x07), 75, 3},
      {"ends on column 79", 77, 4, 0, 7, false, "abc", Cells(77, 4, "abc", 0x07), 80, 4},
      {"past the last cell", 79, 25, 7, 0, false, "xyz", Cells(79, 25, "xy", 0x70), 79, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessScreen hs;
    hs.video().SetCursor(c.x, c.y);
    WriteColour(hs.screen(), c.bg, c.fg, c.blink, c.text);
    ExpectOnlyCells(hs.video(), c.cells);
    EXPECT_EQ(hs.video().CursorX(), c.cursorX);
    EXPECT_EQ(hs.video().CursorY(), c.cursorY);
  }
}

TEST(WriteColour, ConsecutiveCallsContinueOnTheLine) {
  HeadlessScreen hs;
  hs.video().SetCursor(10, 5);
  WriteColour(hs.screen(), 0, 15, false, "ab");
  WriteColour(hs.screen(), 0, 9, false, "cd");
  EXPECT_EQ(hs.Text(10, 5, 4), "abcd");
  EXPECT_EQ(hs.Attr(11, 5), 0x0F);
  EXPECT_EQ(hs.Attr(12, 5), 0x09);
}

TEST(PutCharAt, WritesOneCellByTheOffsetArithmetic) {
  HeadlessScreen hs;
  hs.video().SetCursor(3, 3);
  // The foreground comes before the background here, the reverse of WriteColour.
  PutCharAt(hs.screen(), 10, 2, 'q', 15, 1);
  // Column 81 of row 1 has offset 160, the same as column 1 of row 2. In row 25 it has offset
  // 4000, the first one past the screen, and column 0 of row 1 gives -2.
  PutCharAt(hs.screen(), 81, 1, 'w', 7, 0);   // next row
  PutCharAt(hs.screen(), 81, 25, 'e', 7, 0);  // past the end: dropped
  PutCharAt(hs.screen(), 0, 1, 'r', 7, 0);    // before the start: dropped
  PutCharAt(hs.screen(), 5, 99, 't', 7, 0);
  ExpectOnlyCells(hs.video(), {{10, 2, 'q', 0x1F}, {1, 2, 'w', 0x07}});
  EXPECT_EQ(hs.video().CursorX(), 3);
  EXPECT_EQ(hs.video().CursorY(), 3);
}

TEST(WriteCoded, ObeysTheColourCodes) {
  struct Case {
    std::string text;
    std::vector<Cell> cells;
    int cursorX;
  };
  // '#' sets the foreground and takes a second character only after a '1', so "#9Cr" keeps its C
  // while "#1XY" loses its X. '$' takes one digit for the background and puts the foreground back
  // to 7, hence 0x47 after "#8". A character that is no digit counts as 0, and a code cut off by
  // the end of the text shows nothing.
  const std::vector<Case> cases = {
      {"#15A#8:B$4C", {{1, 1, 'A', 0x0F}, {2, 1, ':', 0x08}, {3, 1, 'B', 0x08}, {4, 1, 'C', 0x47}}, 5},
      {"#11X", {{1, 1, 'X', 11}}, 2},
      {"#1XY", {{1, 1, 'Y', 10}}, 2},  // the X is taken as the second digit
      {"#12#10Z", {{1, 1, 'Z', 10}}, 2},
      {"#9Cr", Cells(1, 1, "Cr", 9), 3},
      {"#XY", {{1, 1, 'Y', 0}}, 2},
      {"$XY", {{1, 1, 'Y', 0x07}}, 2},
      {"$1 ", {{1, 1, ' ', 0x17}}, 2},
      {"plain", Cells(1, 1, "plain", 0x07), 6},
      {"ab#", Cells(1, 1, "ab", 0x07), 3},
      {"ab#1", Cells(1, 1, "ab", 0x07), 3},
      {"ab$", Cells(1, 1, "ab", 0x07), 3},
      {"", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessScreen hs;
    WriteCoded(hs.screen(), c.text);
    ExpectOnlyCells(hs.video(), c.cells);
    EXPECT_EQ(hs.video().CursorX(), c.cursorX);
  }
}

TEST(WriteCoded, EachCallStartsInLightGrey) {
  HeadlessScreen hs;
  WriteCoded(hs.screen(), "#15A");
  // The cursor carries over from the first call, so B lands in column 2, but the colour does not.
  WriteCoded(hs.screen(), "B");
  EXPECT_EQ(hs.Attr(2, 1), 0x07);
}

TEST(WriteCoded, TheConsoleGetsTheSameCells) {
  Console console = Console::Capturing();
  WriteCoded(console, "#15  R#8: #9Credit User");
  // WriteColour knows no codes, so "#1" appears as it stands from cell 16 on.
  WriteColour(console, 0, 12, false, "#1");
  ASSERT_EQ(console.Rows().size(), 1u);
  const std::vector<ConsoleCell>& row = console.Rows()[0];
  std::string text;
  for (const ConsoleCell& c : row) text.push_back(static_cast<char>(c.ch));
  EXPECT_EQ(text, "  R: Credit User#1");
  EXPECT_EQ(row[2].attr, 15);
  EXPECT_EQ(row[3].attr, 8);
  EXPECT_EQ(row[5].attr, 9);
  EXPECT_EQ(row[16].attr, 12);
}

TEST(WriteValue, GreysTheValuesThatMeanNotSet) {
  struct Case {
    std::string text;
    std::vector<Cell> cells;
  };
  // The whole text must match, not its start: "-12" and "12/31/01" keep the colour asked for.
  const std::vector<Case> cases = {
      {"-1", {{1, 1, 0xC4, 0x08}}},
      {" ", {{1, 1, 0xC4, 0x08}}},
      {"01/01/01", Cells(1, 1, "01/01/01", 0x08)},
      {"-12", Cells(1, 1, "-12", 0x0F)},
      {"12/31/01", Cells(1, 1, "12/31/01", 0x0F)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessScreen hs;
    WriteValue(hs.screen(), 0, 15, false, c.text);
    ExpectOnlyCells(hs.video(), c.cells);
    // Counts the cells drawn and not the characters passed: "-1" becomes one cell and leaves the
    // cursor in column 2.
    EXPECT_EQ(hs.video().CursorX(), 1 + static_cast<int>(c.cells.size()));
  }
}

TEST(WriteListLine, ColoursTheTwoSidesOfTheColon) {
  struct Case {
    int style;
    std::string text;
    std::vector<std::uint8_t> attrs;
  };
  // Each colon gets its own grey, and the text after the first one gets the second colour. A line
  // that starts with '<' is grey throughout, and its colon changes nothing.
  const std::vector<Case> cases = {
      {1, "Ab: Cd", {0x70, 0x70, 0x78, 0x71, 0x71, 0x71}},
      {2, "Ab: Cd", {0x1F, 0x1F, 0x18, 0x1F, 0x1F, 0x1F}},
      {1, "<no:t>", {0x78, 0x78, 0x78, 0x78, 0x78, 0x78}},
      {2, "<n>", {0x18, 0x18, 0x18}},
      {1, "a:b:c", {0x70, 0x78, 0x71, 0x78, 0x71}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HeadlessScreen hs;
    hs.video().SetCursor(3, 7);
    WriteListLine(hs.screen(), c.style, c.text);
    EXPECT_EQ(hs.Text(3, 7, static_cast<int>(c.text.size())), c.text);
    for (std::size_t i = 0; i < c.attrs.size(); ++i)
      EXPECT_EQ(hs.Attr(3 + static_cast<int>(i), 7), c.attrs[i]) << "cell " << i;
    EXPECT_EQ(hs.video().CursorX(), 3 + static_cast<int>(c.text.size()));
  }
}

void FillDistinct(VideoMemory& video) {
  // 31 is odd, so any 256 bytes in a row differ from each other, and a copy shifted by a cell or a
  // row shows up.
  for (int i = 0; i < kScreenBytes; ++i) video.Bytes()[i] = static_cast<std::uint8_t>(i * 31 + 7);
}

TEST(ScreenRect, SaveCopiesTheRectangleToTheSameOffsets) {
  HeadlessScreen hs;
  FillDistinct(hs.video());
  ScreenImage buffer{};
  SaveScreenRect(hs.screen(), 3, 2, 5, 4, buffer);
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      int off = ((y - 1) * 80 + (x - 1)) * 2;
      bool inside = x >= 3 && x <= 5 && y >= 2 && y <= 4;
      ASSERT_EQ(buffer[off], inside ? hs.video().Bytes()[off] : 0) << x << "," << y;
      ASSERT_EQ(buffer[off + 1], inside ? hs.video().Bytes()[off + 1] : 0) << x << "," << y;
    }
  // The screen ends at byte 3999, and the image is longer. The rest of it must stay untouched.
  EXPECT_EQ(buffer[4000], 0);
}

TEST(ScreenRect, RestorePutsBackOnlyTheRectangle) {
  HeadlessScreen hs;
  ScreenImage image{};
  FillDistinct(hs.video());
  // Must come before Clear(), which wipes the pattern from the screen.
  std::copy(hs.video().Bytes(), hs.video().Bytes() + kScreenBytes, image.begin());
  hs.video().Clear();
  RestoreScreenRect(hs.screen(), 79, 24, 80, 25, image);
  std::vector<Cell> cells;
  for (auto [x, y] : {std::pair{79, 24}, {80, 24}, {79, 25}, {80, 25}}) {
    int off = ((y - 1) * 80 + (x - 1)) * 2;
    cells.push_back({x, y, image[off], image[off + 1]});
  }
  ExpectOnlyCells(hs.video(), cells);
}

TEST(ScreenRect, InvertedOrOffScreenRectanglesCopyNothingOutOfBounds) {
  HeadlessScreen hs;
  ScreenImage image;
  image.fill(0xAB);
  // Left beyond right, top below bottom, then rows under the screen: none may draw the 0xAB fill.
  RestoreScreenRect(hs.screen(), 5, 5, 4, 6, image);
  RestoreScreenRect(hs.screen(), 5, 6, 6, 5, image);
  RestoreScreenRect(hs.screen(), 1, 26, 80, 30, image);
  ExpectOnlyCells(hs.video(), {});
  ScreenImage saved{};
  SaveScreenRect(hs.screen(), 75, 25, 90, 27, saved);  // columns 81..90 of row 25 fall off
  // Offset 3998 is column 80 of row 25, the last cell that exists. Column 81 would go to 4000.
  EXPECT_EQ(saved[3998], ' ');
  EXPECT_EQ(saved[4000], 0);
}

TEST(ShowImage, CopiesAtMostAFullScreen) {
  HeadlessScreen hs;
  ScreenImage image;
  image.fill('#');
  // The count is in bytes, so 160 fill 80 cells, one row.
  ShowImage(hs.screen(), image.data(), 160);
  EXPECT_EQ(hs.Row(1), std::string(80, '#'));
  EXPECT_EQ(hs.Row(2), std::string(80, ' '));
  ShowImage(hs.screen(), image.data(), image.size());
  EXPECT_EQ(hs.Row(25), std::string(80, '#'));
}

TEST(ScreenDevices, CursorBeepsAndSegment) {
  HeadlessScreen hs;
  HideCursor(hs.screen());
  EXPECT_FALSE(hs.video().CursorVisible());
  ShowCursor(hs.screen());
  EXPECT_TRUE(hs.video().CursorVisible());
  Beep(hs.screen(), 100, 250);
  EXPECT_EQ(hs.Beeps(), (std::vector<BeepRecord>{{100, 250}}));
  Screen silent;
  Beep(silent, 100, 20);  // no speaker: nothing happens
  EXPECT_EQ(VideoSegment(), 0xB800);
}

TEST(MoveBytes, CopiesOverlappingAreas) {
  std::string s = "abcdef";
  // The source comes first. This move must run from the end, since copying forwards would read
  // bytes already overwritten and give "ababab". The next one goes the other way and must run from
  // the start.
  MoveBytes(s.data(), s.data() + 2, 4);
  EXPECT_EQ(s, "ababcd");
  MoveBytes(s.data() + 2, s.data(), 4);
  EXPECT_EQ(s, "abcdcd");
}

}  // namespace
}  // namespace vext
