/*
 * Runs the BBS information screen on scripted keys and checks what it draws, which path it leaves
 * in the setup and how it fails on a short RENEGADE.DAT. The fixture writes a board and takes over
 * its setup, and each Run queues its keys, opens the screen once and expects it to close on the
 * last key. The setup lives on in the context, so a second Run in the same test starts from the
 * path the first one stored. In the path tests '1' opens the field, Enter or Esc leaves it, and a
 * further q or Esc closes the screen.
 */
#include "editor/bbs_info.h"

#include <gtest/gtest.h>

#include <string>

#include "core/strings.h"
#include "platform/dos_error.h"
#include "editor/screen_images.h"
#include "tests/support/board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::Board;
using test::HeadlessScreen;

// An extended key is two bytes, 0 and its scan code. The braces build the string from single
// characters, so the zero byte is kept and counts towards the length.
std::string X(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

class BbsInfoTest : public ::testing::Test {
 protected:
  BbsInfoTest() : hs(ctx.screen) {
    board.Write();
    ctx.setup = board.Setup();
    ctx.SetMciCount(12);
    ctx.SetLevelCount(3);
  }
  // Keys left over mean that the screen closed before the script ended, for example because a key
  // meant for the field reached the menu.
  void Run(const std::string& keys) {
    for (char c : keys) hs.keys.Byte(static_cast<std::uint8_t>(c));
    BbsInformation(ctx);
    EXPECT_TRUE(hs.keys.Empty()) << "keys left: " << hs.keys.Remaining();
  }
  std::string MainDir() const { return ctx.setup.Get(SetupRecord::BbsMainDir); }

  // Members are built in this order: hs takes ctx.screen, so ctx has to stand before it.
  Board board;
  EditorContext ctx;
  HeadlessScreen hs;
};

TEST_F(BbsInfoTest, ShowsVersionPathAndCounts) {
  Run("q");
  EXPECT_EQ(hs.Text(18, 3, 28), "Vextril for Renegade version");
  EXPECT_EQ(hs.Text(47, 3, 4), "0.5\xE0");
  EXPECT_EQ(hs.Attr(47, 3), 0x0F);
  EXPECT_EQ(hs.Text(7, 6, 25), "1) Path to RENEGADE.DAT :");
  EXPECT_EQ(hs.Attr(7, 6), 0x0F);
  EXPECT_EQ(hs.Attr(8, 6), 0x01);
  EXPECT_EQ(hs.Attr(10, 6), 0x09);
  EXPECT_EQ(hs.Attr(31, 6), 0x07);
  // The blank after the path is part of the check: nothing else may follow the six characters.
  EXPECT_EQ(hs.Text(33, 6, 7), "C:\\RG\\ ");
  EXPECT_EQ(hs.Attr(33, 6), 0x0F);  // RENEGADE.DAT is there
  EXPECT_EQ(hs.Text(7, 12, 18), "Number of MCIs: 12");
  EXPECT_EQ(hs.Attr(21, 12), 0x08);
  EXPECT_EQ(hs.Attr(23, 12), 0x0F);
  EXPECT_EQ(hs.Text(7, 13, 19), "Number of Levels: 3");
  EXPECT_EQ(hs.Attr(25, 13), 0x0F);
  EXPECT_EQ(hs.Attr(43, 21), 0x00);
}

TEST_F(BbsInfoTest, PathWithoutRenegadeDatIsLightRed) {
  ctx.setup.Set(SetupRecord::BbsMainDir, "C:\\NOPE\\");
  Run("\x1b");
  EXPECT_EQ(hs.Attr(33, 6), 0x0C);
}

struct PathCase {
  const char* name;
  std::string keys;  // typed after '1' opens the field
  std::string stored;
  std::uint8_t colour;
};

class EditBbsPathTest : public BbsInfoTest, public ::testing::WithParamInterface<PathCase> {};

std::string Dels(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += X(scan::Del);
  return out;
}

TEST_P(EditBbsPathTest, StoresAndColoursThePath) {
  const PathCase& c = GetParam();
  Run("1" + Dels(6) + c.keys + "q");
  EXPECT_EQ(MainDir(), c.stored);
  EXPECT_EQ(hs.Text(33, 6, static_cast<int>(c.stored.size()) + 1), c.stored + " ");
  EXPECT_EQ(hs.Attr(33, 6), c.colour);
}

// The separator is added only when it is absent: the Esc case types its own backslash and gets no
// second one. Of 45 typed characters the field keeps 40, and the separator makes 41.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditBbsPathTest,
    ::testing::Values(PathCase{"LowerCaseWithoutBackslash", "c:\\rg\r", "C:\\RG\\", 0x0F},
                      PathCase{"ClearedIsOneBackslash", "\r", "\\", 0x0C},
                      PathCase{"EscKeepsTyped", "c:\\rg\\\x1b", "C:\\RG\\", 0x0F},
                      PathCase{"FortyCharactersGetTheSeparator", std::string(45, 'x') + "\r",
                               std::string(40, 'X') + "\\", 0x0C},
                      PathCase{"DosPathWithoutRenegadeDat", "c:\\rg\\data\r", "C:\\RG\\DATA\\", 0x0C}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BbsInfoTest, NativePathGetsSlashAndIsFoundInAnyCase) {
  // A path with forward slashes gets '/' instead of a backslash. The field stores it in upper
  // case, and white shows that RENEGADE.DAT is still found.
  Run("1" + Dels(6) + board.MainDir() + "\r\x1b");
  EXPECT_EQ(MainDir(), UpperCase(board.MainDir()) + "/");
  EXPECT_EQ(hs.Attr(33, 6), 0x0F);
}

TEST_F(BbsInfoTest, LongStoredPathSurvivesEnter) {
  const std::string dir = "C:\\" + std::string(44, 'D') + "\\";  // 48 characters
  ctx.setup.Set(SetupRecord::BbsMainDir, dir);
  Run("1\rq");
  EXPECT_EQ(MainDir(), dir);
}

// A found directory longer than the field (the setup holds 50 characters): drawn in
// the field's 41 cells with the frame whole, kept by Enter or Esc alone, and cut to the
// 40 characters the field takes once it is edited.
TEST_F(BbsInfoTest, WidePathStaysInItsCellsUntilEdited) {
  const std::string dir = "C:\\" + std::string(46, 'D') + "\\";  // 50 characters
  ctx.setup.Set(SetupRecord::BbsMainDir, dir);
  const ScreenImage image = BbsInfoScreen();
  // The field covers columns 33 to 73, so columns 74 to 80 must still match the screen image. The
  // image holds two bytes a cell, 80 cells a row: column 74 of row 6 is at 2 * (5 * 80 + 73) =
  // 946.
  auto frameWhole = [&] {
    for (int x = 74; x <= 80; ++x)
      EXPECT_EQ(static_cast<std::uint8_t>(hs.Text(x, 6, 1)[0]), image[2 * (5 * 80 + x - 1)]) << x;
  };
  Run("q");
  EXPECT_EQ(hs.Text(33, 6, 41), dir.substr(0, 41));
  frameWhole();
  Run("1\r1\x1bq");
  EXPECT_EQ(MainDir(), dir);
  EXPECT_EQ(hs.Text(33, 6, 41), dir.substr(0, 41));
  frameWhole();
  Run("1" + X(scan::End) + "x\rq");
  EXPECT_EQ(MainDir(), "C:\\" + std::string(36, 'D') + "X\\");
  frameWhole();
}

// Typing into a full field, opening after opening, never makes the path longer than
// 40 characters and its separator.
TEST_F(BbsInfoTest, PathNeverGrowsFromOneOpeningToTheNext) {
  const std::string dir = "C:\\" + std::string(37, 'D') + "\\";  // 40 and the separator
  ctx.setup.Set(SetupRecord::BbsMainDir, dir);
  std::string expected = dir;
  for (int round = 0; round < 3; ++round) {
    // The y goes in at the front of a full field and pushes the last character out: 1 + 39
    // characters and the separator make 41 again in each round.
    Run("1y\rq");
    expected = "Y" + expected.substr(0, 39) + "\\";
    EXPECT_EQ(MainDir(), expected) << round;
  }
}

TEST_F(BbsInfoTest, OtherKeysDoNothing) {
  // The screen is cleared so that the path found below must have been drawn by this run.
  hs.video().Clear();
  Run(X(scan::F1) + X(scan::PgDn) + X(0x85) + "23x\r\t" + "Q");
  EXPECT_EQ(MainDir(), "C:\\RG\\");
  EXPECT_TRUE(hs.Beeps().empty());
  EXPECT_EQ(hs.Text(33, 6, 7), "C:\\RG\\ ");
}

TEST_F(BbsInfoTest, ShortRenegadeDatEndsWithRunTimeError100) {
  test::WriteFileBytes(board.MainDir() + "/RENEGADE.DAT", test::Bytes(10, 0));
  // The q lets a call that raises no error return, so that the test reaches FAIL instead of
  // wanting another key.
  hs.keys.Type("q");
  try {
    BbsInformation(ctx);
    FAIL() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 100);
  }
}

}  // namespace
}  // namespace vext
