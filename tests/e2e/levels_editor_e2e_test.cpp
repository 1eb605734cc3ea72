// A level defined in vextcfg under a real terminal is the level vextril checks: one
// caller meets it and is upgraded with the met screen and the action line, the other
// gets the not-met screen and keeps his record.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "core/setup_record.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/support/board.h"

namespace vext::test {
namespace {

// The driver's generous limit: the machine may be busy with sanitizer runs.
constexpr int kWait = TmuxSession::kDefaultWaitMs;

// Cuts the file into records by copying raw bytes. The division rounds down, so a partial record
// at the end is dropped and the count alone does not prove the file's exact length.
std::vector<LevelRecord> LevelFile(const std::string& path) {
  Bytes bytes = ReadFileBytes(path);
  std::vector<LevelRecord> records(bytes.size() / LevelRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * LevelRecord::kSize),
                LevelRecord::kSize, records[i].bytes.begin());
  return records;
}

// Runs vextril in the add-on directory; its exit code, stdout in *out.
int RunVextril(const Board& board, const std::string& args, std::string* out) {
  const std::string outFile = board.Root() + "/stdout.txt";
  // The cd makes relative names resolve in the add-on directory. Paths are quoted here but args
  // goes to the shell as it is, so callers quote a bracketed name themselves, or the shell could
  // read it as a pattern.
  const std::string command = "cd " + ShellQuote(board.AddonDir()) + " && " +
                              ShellQuote(VEXT_BINARY_DIR "/vextril") + " " + args + " >" +
                              ShellQuote(outFile) + " 2>&1";
  int status = std::system(command.c_str());
  *out = ReadFileText(outFile);
  // A run that did not end by exiting, for example one killed by a signal, gives -1, which no exit
  // code can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LevelsEditorEndToEnd, LevelDefinedInVextcfgIsCheckedByVextril) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* program : {VEXT_BINARY_DIR "/vextcfg", VEXT_BINARY_DIR "/vextril"})
    ASSERT_TRUE(PathExists(program)) << program << " is not built";
  Board board;
  // The profile is changed in a copy, so it has to be stored back with SetProfile before the board
  // is written. Its 50 differs from both callers' levels, which makes an upgrade visible.
  ValidationProfile silver = board.System().Profile(1);
  silver.Set(ValidationProfile::NewSL, 50);
  board.System().SetProfile(1, silver);
  board.AddMci("NM", 1).AddMci("SL", 44);
  // The callers stand on both sides of the level's limit of 20: 20 itself meets it, 19 just misses
  // it.
  board.AddUser("Gold", "Gary Old", [](UserRecord& u) { u.Set(UserRecord::SecurityLevel, std::uint8_t{20}); });
  board.AddUser("Tin", "Tina North", [](UserRecord& u) { u.Set(UserRecord::SecurityLevel, std::uint8_t{19}); });
  board.Write();
  const std::string addon = board.AddonDir();
  WriteFileText(addon + "/MET.ANS", "Welcome &NM, SL &SL\r\n");
  WriteFileText(addon + "/NOTMET.ANS", "Sorry &NM, SL &SL\r\n");

  {
    // The session lives only in this block, so it is gone before the files are read and vextril
    // runs.
    TmuxSession term(ShellQuote(VEXT_BINARY_DIR "/vextcfg"), addon,
                     {{"VEXT_DRIVE_C", board.Root()}, {"LANG", "C.UTF-8"}});
    ASSERT_TRUE(term.WaitFor("Levels Setup", kWait)) << term.Capture();
    term.SendKeys({"3"});
    ASSERT_TRUE(term.WaitFor("Level Editor", kWait)) << term.Capture();

    // Opens a field by its key, sends any editing keys, types the text and waits until the screen
    // shows the accepted value. The wait keeps the next field's keys from being sent before this
    // one is done.
    auto field = [&](const std::string& key, const std::vector<std::string>& keys,
                     const std::string& text, const std::string& shown) {
      term.SendText(key);
      if (!keys.empty()) term.SendKeys(keys);
      term.SendText(text);
      term.SendKeys({"Enter"});
      ASSERT_TRUE(term.WaitFor(shown, kWait)) << term.Capture();
    };
    // DC is tmux's name for the Delete key, sent ahead of the new digits.
    field("a", {"DC"}, "20", "SL: 20");
    // File names are typed in lower case here and below, and are expected in upper case on the
    // screen and in the record.
    field("6", {}, "met.ans", "met Input: MET.ANS");
    field("7", {}, "met.out", "met Output: MET.OUT");
    field("8", {}, "notmet.ans", "NOT met Input: NOTMET.ANS");
    field("9", {}, "notmet.out", "NOT met Output: NOTMET.OUT");
    // Key 0 asks for two things in turn, the action's number and then its string, so it does not
    // fit the helper above, which types one text.
    term.SendText("0");
    term.SendKeys({"DC"});
    term.SendText("2");
    term.SendKeys({"Enter"});
    term.SendText("Silver member now");
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("Action Taken: 2   Str: Silver member now", kWait)) << term.Capture();

    // A second level, left as it is: LevelCount follows.
    term.SendKeys({"F2"});
    ASSERT_TRUE(term.WaitFor("[ 2/ 2]", kWait)) << term.Capture();
    term.SendKeys({"Home"});
    // Back on the first level, SL: 20 must still be there: inserting the second level and moving
    // between them has to keep the edit.
    ASSERT_TRUE(term.WaitFor("[ 1/ 2]", kWait)) << term.Capture();
    ASSERT_TRUE(term.WaitFor("SL: 20", kWait)) << term.Capture();

    term.SendKeys({"Escape"});
    ASSERT_TRUE(term.WaitFor("Choose configuration", kWait)) << term.Capture();
    term.SendKeys({"q"});
    // An empty result means that vextcfg was still running when the wait ended, so it is checked
    // before the exit code is read.
    std::optional<int> code = term.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << term.Capture();
    EXPECT_EQ(*code, 0);
  }

  std::vector<LevelRecord> levels = LevelFile(addon + "/VEXTLEVS.DAT");
  ASSERT_EQ(levels.size(), 2u);
  const LevelRecord& level = levels[0];
  EXPECT_EQ(level.Get(LevelRecord::SecurityLevel), 20);
  // This field was not touched in the editor and keeps -1, the value a new level has there.
  EXPECT_EQ(level.Get(LevelRecord::DLSecurityLevel), -1);
  EXPECT_EQ(level.Get(LevelRecord::MetInputFile), "MET.ANS");
  EXPECT_EQ(level.Get(LevelRecord::NotMetOutputFile), "NOTMET.OUT");
  EXPECT_EQ(level.Get(LevelRecord::ActionTaken), 2);
  EXPECT_EQ(level.Get(LevelRecord::ActionStr), "Silver member now");
  Bytes setup = ReadFileBytes(addon + "/VEXTDATA.DAT");
  ASSERT_EQ(setup.size(), SetupRecord::kSize);
  // The count is a 16-bit number with its low byte first: bytes 2 and 0 give 2 | (0 << 8) = 2.
  EXPECT_EQ(setup[84] | (setup[85] << 8), 2);  // LevelCount
  EXPECT_FALSE(PathExists(addon + "/VEXTLEVS.!!!"));

  // Gold meets it: validated to profile B before the met screen is made.
  std::string out;
  EXPECT_EQ(RunVextril(board, "'[Gold]' C 1", &out), 0) << out;
  EXPECT_NE(out.find(" - Minimum requirements met"), std::string::npos) << out;
  // &SL shows 50 and not the 20 Gold came with, which proves the order of upgrade and expansion.
  // The action string follows the screen as a line of its own.
  EXPECT_EQ(ReadFileText(addon + "/MET.OUT"), "Welcome Gold, SL 50\r\nSilver member now\r\n");
  EXPECT_FALSE(PathExists(addon + "/NOTMET.OUT"));
  // Users are numbered in the order they were added: Gold is 0 and Tin is 1.
  EXPECT_EQ(board.ReadUser(0).Get(UserRecord::SecurityLevel), 50);

  // Tin does not: the other screen, his record as it was.
  const Bytes usersBefore = board.UsersFile();
  EXPECT_EQ(RunVextril(board, "'[Tin]' C 1", &out), 0) << out;
  EXPECT_NE(out.find(" - Minimum requirements NOT met"), std::string::npos) << out;
  EXPECT_EQ(ReadFileText(addon + "/NOTMET.OUT"), "Sorry Tin, SL 19\r\n");
  // The copy was taken after Gold's run, which changed the file. Comparing all of it also shows
  // that Tin's run left Gold's upgraded record alone.
  EXPECT_EQ(board.UsersFile(), usersBefore);
  EXPECT_EQ(board.ReadUser(1).Get(UserRecord::SecurityLevel), 19);
}

}  // namespace
}  // namespace vext::test
