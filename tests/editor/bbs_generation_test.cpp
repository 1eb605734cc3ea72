// The BBS screen names the board's host generation, or says why the board's format
// is refused; the editor keeps working on its own files either way.
#include <gtest/gtest.h>

#include <string>

#include "editor/bbs_info.h"
#include "tests/support/host_board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::Gen;
using test::HeadlessScreen;
using test::HostBoard;

// The screen text comes back as the 70 cells of row 8, a '|' and the 70 cells of row 9, so row 9
// starts at index 71 in each caller. The q is queued before the call because BbsInformation reads
// its keys from the headless keyboard and must find one that closes it. The board's setup is
// copied into the context here, so a test changes that setup first.
std::string ScreenAfterQ(HostBoard& b, HeadlessScreen& hs, EditorContext& ctx) {
  ctx.setup = b.board.Setup();
  hs.keys.Type("q");
  BbsInformation(ctx);
  return hs.Text(7, 8, 70) + "|" + hs.Text(7, 9, 70);
}

TEST(BbsGeneration, NamesTheBoardAndItsGeneration) {
  for (Gen g : {Gen::G0, Gen::G1, Gen::G4}) {
    HostBoard b(g);
    b.Write();
    EditorContext ctx;
    HeadlessScreen hs(ctx.screen);
    const std::string rows = ScreenAfterQ(b, hs, ctx);
    // "BBS name: Board " takes 16 characters, which leaves two of the 18 for the generation's
    // name; a three-letter name such as G2h would need a longer cut.
    EXPECT_EQ(rows.substr(0, 18), std::string("BBS name: Board ") + test::GenName(g)) << rows;
    EXPECT_EQ(rows.substr(71, 19), std::string("Host generation: ") + test::GenName(g)) << rows;
  }
}

TEST(BbsGeneration, ShowsTheMultinodeSwitchWhereTheHostHasOne) {
  struct Case {
    Gen gen;
    // Offset into the board's system record where the byte is put before the board is written; -1
    // leaves the record as it was built.
    int at;  // -1: none
    std::uint8_t byte;
    std::string row;
    std::uint8_t attr;  // of the value
  };
  const std::string off = "Multinode: off (the BBS undoes changes to a caller on line)";
  const Case cases[] = {
      {Gen::G4, 1798, 0, off, 0x0C},
      {Gen::G4, 1798, 1, "Multinode: on", 0x0F},
      {Gen::G2, 1798, 0xFF, "Multinode: on", 0x0F},  // any byte but 0 is on
      {Gen::G2h, 1800, 1, "Multinode: on", 0x0F},
      {Gen::G2h, 1798, 1, off, 0x0C},
      {Gen::G1, -1, 0, "", 0},
      {Gen::G0, -1, 0, "", 0},
  };
  for (const Case& c : cases) {
    HostBoard b(c.gen);
    if (c.at >= 0) b.system[c.at] = c.byte;
    b.Write();
    EditorContext ctx;
    HeadlessScreen hs(ctx.screen);
    ScreenAfterQ(b, hs, ctx);
    // The expected text is padded to the full 70 cells, so a host without the switch must leave
    // the whole row blank.
    EXPECT_EQ(hs.Text(7, 10, 70), c.row + std::string(70 - c.row.size(), ' '))
        << test::GenName(c.gen) << " " << c.at;
    // An attribute of 0 marks the cases with no value to look at. Elsewhere the value stands in
    // column 18, after the 11 characters of "Multinode: " from column 7.
    if (c.attr) {
      EXPECT_EQ(hs.Attr(18, 10), c.attr) << test::GenName(c.gen) << " " << c.at;
    }
  }
}

// Each generation as a sysop knows it, by its host versions; the line fits its row.
TEST(BbsGeneration, NamesTheHostVersionsOfEachGeneration) {
  struct Case {
    Gen gen;
    std::size_t systemSize;  // 0: the generation's own
    const char* line;
  };
  for (const Case& c : {
           Case{Gen::G0, 0, "G0 (pre-2000 releases, 04-05, 1995)"},
           Case{Gen::G1, 0, "G1 (Y2Ka2, the 2000 Y2K fix, and its Win32 port)"},
           Case{Gen::G2, 0, "G2 (1.19 and its Win32 port, 1.25 to November 2021)"},
           Case{Gen::G2h, 0, "G2h (the 1.20 \"Alpha\" fork)"},
           Case{Gen::G4, 11471, "G3 (1.25 development, November 2021 to February 2023)"},
           Case{Gen::G4, 0, "G4 (1.30 to 1.40)"},
       }) {
    HostBoard b(c.gen);
    // The record's size alone turns this board into another generation: a G4 board cut to 11471
    // bytes is named G3.
    if (c.systemSize) b.system.resize(c.systemSize);
    b.Write();
    EditorContext ctx;
    HeadlessScreen hs(ctx.screen);
    const std::string rows = ScreenAfterQ(b, hs, ctx);
    const std::string want = std::string("Host generation: ") + c.line;
    // The G3 line is the longest, 17 + 53 = 70 characters, and fills the row exactly; a longer one
    // would wrap the unsigned 70 - want.size().
    EXPECT_EQ(rows.substr(71), want + std::string(70 - want.size(), ' ')) << c.line;
  }
}

TEST(BbsGeneration, UnknownFormatIsShownInsteadOfTheBoard) {
  HostBoard b(Gen::G4);
  b.system.resize(11000);
  b.Write();
  // Taken after Write, so the comparison at the end shows that refusing the format changes nothing
  // on the board.
  const auto before = b.board.Snapshot();
  EditorContext ctx;
  HeadlessScreen hs(ctx.screen);
  const std::string rows = ScreenAfterQ(b, hs, ctx);
  const std::string line = "C:\\RG\\RENEGADE.DAT has an unknown format (11000 bytes)...";
  EXPECT_EQ(rows.substr(0, line.size()), line);
  EXPECT_EQ(hs.Attr(7, 8), 0x0C);
  EXPECT_EQ(rows.substr(71), std::string(70, ' '));
  EXPECT_EQ(b.board.Snapshot(), before);
}

TEST(BbsGeneration, LongMainDirectoryCarriesTheLineOver) {
  HostBoard b(Gen::G4);
  b.system.resize(9999);
  b.Write();
  // The board's main directory by its native name, 47 characters and more.
  std::string dir = b.board.MainDir() + "/";
  b.board.Setup().Set(SetupRecord::BbsMainDir, dir);
  EditorContext ctx;
  HeadlessScreen hs(ctx.screen);
  const std::string rows = ScreenAfterQ(b, hs, ctx);
  const std::string line = dir + "RENEGADE.DAT has an unknown format (9999 bytes)...";
  // Stops the test when the message fits on one row, as the subtraction below would then wrap
  // around.
  ASSERT_GT(line.size(), 70u);
  // Index 70 is the '|' between the rows and is stepped over to join both halves.
  EXPECT_EQ(rows.substr(0, 70) + rows.substr(71, line.size() - 70), line);
}

}  // namespace
}  // namespace vext
