/*
 * Drives the main menu from scripted keys and checks the screen, the selected item and the saved
 * setup. The fixture writes a board with one default level and copies its setup into the context.
 * Run queues the whole script before the menu starts, so a script has to end with a key that
 * leaves the menu. Selected then reads the highlight back from the video cells rather than from
 * menu state.
 */
#include "editor/main_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "core/level_record.h"
#include "editor/screen_images.h"
#include "tests/support/board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::Board;
using test::HeadlessScreen;

// Gives the two bytes of an extended key, zero and then the scan code. The character list keeps
// the zero as part of the string, so it survives joining with other keys.
std::string X(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Marker columns on row 17, indexed by item number; entry 0 only fills the gap. An item's button
// begins two columns right of its marker, so item 2 has its marker at 27 and its edge at 29.
constexpr int kMarker[5] = {0, 7, 27, 42, 59};

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() : hs(ctx.screen) {
    LevelRecord level{};
    DefaultLevelRecord(level);
    board.AddLevel(level);
    board.Write();
    ctx.setup = board.Setup();
  }
  void Run(const std::string& keys) {
    for (char c : keys) hs.keys.Byte(static_cast<std::uint8_t>(c));
    MainMenu(ctx);
    EXPECT_TRUE(hs.keys.Empty()) << "keys left: " << hs.keys.Remaining();
  }
  // Which item shows the marker; every other one must look normal.
  int Selected() {
    // Zero is returned when no item carries the marker, which matches no expected selection.
    int selected = 0;
    for (int item = 1; item <= 4; ++item) {
      int m = kMarker[item];
      if (hs.Text(m, 17, 1) == "\xFE") {
        EXPECT_EQ(selected, 0) << "two items selected";
        selected = item;
        EXPECT_EQ(hs.Attr(m, 17), 0x0C);
        EXPECT_EQ(hs.Text(m + 2, 17, 1), "\xDD");
        EXPECT_EQ(hs.Attr(m + 2, 17), 0x7F);
        EXPECT_EQ(hs.Attr(m + 3, 17), 0x70);
      } else {
        EXPECT_EQ(hs.Text(m, 17, 1), " ");
        EXPECT_EQ(hs.Text(m + 2, 17, 1), " ");
        EXPECT_EQ(hs.Attr(m + 3, 17), 0x03);
      }
    }
    return selected;
  }

  Board board;
  EditorContext ctx;
  HeadlessScreen hs;
};

TEST_F(MainMenuTest, TitleScreenAndFirstItem) {
  Run("q");
  EXPECT_EQ(Selected(), 1);
  // The literal is split because a hex escape takes in every hex digit after it, and the B of BBS
  // is one.
  EXPECT_EQ(hs.Text(9, 17, 17), "\xDD" "BBS Information\xDE");
  EXPECT_EQ(hs.Text(29, 17, 12), " MCI Setup  ");
  EXPECT_EQ(hs.Text(44, 17, 14), " Levels Setup ");
  EXPECT_EQ(hs.Text(61, 17, 15), " Check screens ");
  EXPECT_EQ(hs.Text(6, 17, 1), "\xDD");
  EXPECT_EQ(hs.Attr(6, 17), 0x0B);
  EXPECT_EQ(hs.Attr(8, 17), 0x08);
  EXPECT_EQ(hs.Attr(1, 17) >> 4, 3);
  EXPECT_EQ(hs.Text(19, 19, 44), "Choose configuration to edit [\x11/\x10/Enter/Esc]");
  EXPECT_EQ(hs.Attr(19, 19), 0x03);
  // The hint starts in column 19 and its bracket is the 30th character, hence column 48. Brackets
  // and slashes are dark grey, the key names light cyan.
  EXPECT_EQ(hs.Attr(48, 19), 0x08);
  EXPECT_EQ(hs.Attr(49, 19), 0x0B);
  EXPECT_EQ(hs.Attr(52, 19), 0x08);
  EXPECT_EQ(hs.Attr(53, 19), 0x0B);
  EXPECT_FALSE(hs.video().CursorVisible());
  for (int y : {1, 7, 16, 25}) EXPECT_EQ(hs.Row(y), std::string(80, ' '));
}

struct MenuCase {
  const char* name;
  std::string keys;
  int selected;
};

class MenuKeysTest : public MainMenuTest, public ::testing::WithParamInterface<MenuCase> {};

// The menu starts on item 1, so four Rights pass 2, 3 and 4 and wrap to 1, while one Left goes
// straight to 4.
TEST_P(MenuKeysTest, SelectsAndQuits) {
  Run(GetParam().keys);
  EXPECT_EQ(Selected(), GetParam().selected);
}

// A key that opens an editor is followed by that editor's Esc; an editor that did
// not open would leave keys over, or quit early.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeysTest,
    ::testing::Values(
        MenuCase{"UpperQ", "Q", 1}, MenuCase{"LowerQ", "q", 1}, MenuCase{"Esc", "\x1b", 1},
        MenuCase{"LeftWrapsToFour", X(scan::Left) + "q", 4},
        MenuCase{"RightWrapsToOne",
                 X(scan::Right) + X(scan::Right) + X(scan::Right) + X(scan::Right) + "q", 1},
        MenuCase{"LeftTwice", X(scan::Left) + X(scan::Left) + "q", 3},
        MenuCase{"FourChecksTheScreens", "4\x1b" "q", 4},
        MenuCase{"KeysThatDoNothing",
                 X(scan::Up) + X(scan::Down) + X(scan::F1) + X(0x85) + "x09 \t" + "q", 1},
        MenuCase{"DigitOpensAtOnce", "1\x1b" "q", 1},
        MenuCase{"ThreeOpensLevelsAndStaysSelected", "3\x1b" "q", 3},
        MenuCase{"EnterOpensCurrent", X(scan::Right) + "\r\x1b" "q", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenuTest, BbsInformationOpensAndTitleComesBack) {
  hs.keys.Type("1");
  hs.keys.Type("\x1b");
  hs.keys.Type("q");
  MainMenu(ctx);
  ScreenImage title = MainMenuScreen();
  // Everything but the selected button is the picture.
  for (int y = 1; y <= 25; ++y) {
    if (y == 17) continue;
    for (int x = 1; x <= 80; ++x) {
      // Each cell is a character byte followed by its attribute, row by row: column 1 of row 2 is
      // at (80 + 0) * 2 = 160.
      std::size_t at = static_cast<std::size_t>(((y - 1) * 80 + x - 1) * 2);
      ASSERT_EQ(hs.video().CharAt(x, y), title[at]) << x << "," << y;
      ASSERT_EQ(hs.video().AttrAt(x, y), title[at + 1]) << x << "," << y;
    }
  }
}

TEST_F(MainMenuTest, RunEditorSavesAndLeavesCursorOnRow22) {
  // The stored count of 9 is wrong for a board without MCI records, so the saved file must hold 0.
  // Byte 60 must come through unchanged.
  board.Setup().Set(SetupRecord::MciCount, 9);
  board.Setup().bytes[60] = 0x5A;
  board.Write();
  // Item 1, '1' into the path, Del drops the 'C', Enter; Esc leaves the screen, Esc
  // the menu.
  hs.keys.Type("11").Extended(scan::Del).Type("\r\x1b\x1b");
  RunEditor(ctx);
  EXPECT_TRUE(hs.keys.Empty());
  EXPECT_TRUE(hs.video().CursorVisible());
  EXPECT_EQ(hs.video().CursorX(), 1);
  EXPECT_EQ(hs.video().CursorY(), 22);
  EXPECT_GT(hs.display.presents(), 0);
  SetupRecord saved;
  test::Bytes bytes = test::ReadFileBytes(board.AddonDir() + "/VEXTDATA.DAT");
  // The size has to be asserted before the copy, which would otherwise run past the record's
  // array.
  ASSERT_EQ(bytes.size(), 349u);
  std::copy(bytes.begin(), bytes.end(), saved.bytes.begin());
  EXPECT_EQ(saved.Get(SetupRecord::BbsMainDir), ":\\RG\\");
  EXPECT_EQ(saved.Get(SetupRecord::MciCount), 0);
  EXPECT_EQ(saved.Get(SetupRecord::LevelCount), 1);
  EXPECT_EQ(saved.bytes[60], 0x5A);
}

}  // namespace
}  // namespace vext
