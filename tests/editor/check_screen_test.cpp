// The check's list in the editor on the headless back end: its rows and the whole
// finding below them, Enter on an undefined code defining it (the list then checked
// again), Enter on a defined one opening it, F5 showing the finding's screen, and the
// key from the MCI list.
#include "editor/check_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/level_record.h"
#include "core/mci_record.h"
#include "editor/main_menu.h"
#include "editor/mci_editor.h"
#include "tests/support/board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::Board;
using test::HeadlessScreen;
using test::WriteFileText;

class CheckScreenTest : public ::testing::Test {
 protected:
  Board board;
  EditorContext ctx;
  HeadlessScreen hs{ctx.screen};

  void SetUp() override {
    board.AddUser("Sysop", "John Smith");
    board.AddMci("AB", 30).AddMci("ZR", 0);
    LevelRecord level{};
    DefaultLevelRecord(level);
    level.Set(LevelRecord::MetInputFile, "MET.ANS");
    level.Set(LevelRecord::MetOutputFile, "MET.OUT");
    board.AddLevel(level);
    board.Write();
    WriteFileText("MET.ANS", "Hello &QQ\r\n&ZR and &AB\r\n");
    ctx.setup = LoadSetupFile("VEXTDATA.DAT");
  }

  // Keys: ^ _ = Up Down, % = F5, & = F6, ~ = Del. The screen is taken when they run out.
  void Keys(const std::string& script) {
    hs.keys = ScriptedKeyboard();
    test::PressKeys(hs.keys, script, {{'^', scan::Up}, {'_', scan::Down}, {'%', scan::F5},
                                      {'&', scan::F6}, {'~', scan::Del}});
  }
  void InList(const std::string& script) {
    Keys(script);
    MciCallerView view;
    EXPECT_THROW(CheckScreensList(ctx, view), KeyScriptExhausted);
  }
  MciRecord Record(std::int16_t at) {
    MciRecord rec;
    EXPECT_TRUE(ReadMciRecord(at, rec));
    return rec;
  }
};

TEST_F(CheckScreenTest, ListsTheFindingsWithTheHighlightedOneWhole) {
  InList("_");
  EXPECT_EQ(hs.Row(1).substr(0, 14), " Check screens") << test::ScreenDump(hs.video());
  EXPECT_NE(hs.Row(1).find("1 screen checked: 2 faults, 0 notes."), std::string::npos) << test::ScreenDump(hs.video());
  EXPECT_EQ(hs.Row(3).substr(0, 35), " MET.ANS            1  &QQ   not de");
  EXPECT_EQ(hs.Row(4).substr(0, 35), " MET.ANS            2  &ZR   is bou");
  EXPECT_EQ(hs.Attr(2, 4) >> 4, 7);  // the highlight moved down
  EXPECT_EQ(hs.Attr(2, 3) >> 4, 0);
  std::string whole = "MET.ANS:2:1: code &ZR: is bound to no item (0): it writes nothing";
  whole.resize(160, ' ');
  EXPECT_EQ(hs.Row(22) + hs.Row(23), whole);
  EXPECT_EQ(hs.Text(4, 25, 10), "\x18/\x19/PgUp/P");
}

TEST_F(CheckScreenTest, EnterDefinesAnUndefinedCodeAndTheListIsCheckedAgain) {
  // Y to the question, 30 as the item.
  InList("\rY~30\r");
  const MciRecord added = Record(1);  // AB, QQ, ZR
  EXPECT_EQ(added.Get(MciRecord::Letters), "QQ");
  EXPECT_EQ(added.Get(MciRecord::ItemNumber), 30);
  EXPECT_EQ(ctx.MciCount(), 3);
  EXPECT_NE(hs.Row(1).find("1 screen checked: 1 fault, 0 notes."), std::string::npos);
  EXPECT_EQ(hs.Row(3).substr(23, 3), "&ZR");

  // N leaves it undefined; Enter on ZR opens it in the form at once.
  InList("\rN");
  EXPECT_EQ(hs.Row(3).substr(23, 3), "&ZR");
  InList("\r~24\r");
  EXPECT_EQ(Record(2).Get(MciRecord::ItemNumber), 24);
  EXPECT_NE(hs.Row(1).find("nothing to report."), std::string::npos);
  EXPECT_NE(hs.Row(3).find("Nothing to report."), std::string::npos);
}

TEST_F(CheckScreenTest, F5ShowsTheScreenForACaller) {
  InList("%Sysop\r");
  EXPECT_EQ(hs.Row(1).substr(0, 13), "Hello &QQ    ");
  EXPECT_EQ(hs.Row(2).substr(0, 10), " and 0    ");
}

TEST_F(CheckScreenTest, TheMciListOpensItAndComesBack) {
  Keys("&\x1b");
  EXPECT_THROW(MciListEditor(ctx), KeyScriptExhausted);
  EXPECT_EQ(hs.Text(4, 3, 2), "AB");
  EXPECT_EQ(hs.Text(4, 25, 40), std::string(kMciListHint.substr(1, 40)));
}

}  // namespace
}  // namespace vext
