// vextcfg's preview in a real terminal on the sample board of an old and of today's
// host: F4 with an unknown and with a known name, F5 on the sample screen, Esc, and
// not one file of the board changed, the answer file included.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "tests/e2e/run_program.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/support/board.h"

namespace vext::test {
namespace {

constexpr int kWait = TmuxSession::kDefaultWaitMs;

// Maps each file's path below root to its bytes, so comparing two such maps finds added and
// removed files as well as changed ones.
std::map<std::string, Bytes> BoardFiles(const std::string& root) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : FilesUnder(root)) files[name] = ReadFileBytes(root + "/" + name);
  return files;
}

TEST(MciPreviewEndToEnd, ValuesAndTheSampleScreenAsTheCallerSeesThem) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* generation : {"G0", "G4"}) {
    SCOPED_TRACE(generation);
    TempDir dir;
    const std::string root = dir.path() + "/board";
    // Each round makes a new board in its own temporary directory, so nothing carries over from
    // one generation to the next.
    ASSERT_EQ(RunProgram(VEXT_BINARY_DIR "/vext-sample-board", {root, "--generation", generation},
                         dir.path())
                  .code,
              0);
    // Taken after the generator has finished and before vextcfg starts, so any difference later
    // comes from vextcfg.
    const auto before = BoardFiles(root);
    // Without this file the final comparison would still pass but say nothing about the answers.
    ASSERT_TRUE(before.count("RG/MISC/VOTE.ASW"));

    TmuxSession term(ShellQuote(VEXT_BINARY_DIR "/vextcfg"), root + "/ADDON",
                     {{"VEXT_DRIVE_C", root}, {"LANG", "C.UTF-8"}});
    ASSERT_TRUE(term.WaitFor("MCI Setup", kWait)) << term.Capture();
    term.SendKeys({"2"});
    ASSERT_TRUE(term.WaitFor("Caption", kWait)) << term.Capture();

    term.SendKeys({"F4"});
    ASSERT_TRUE(term.WaitFor("Caller's name", kWait)) << term.Capture();
    term.SendText("Nobody Here");
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("User does not exist...", kWait)) << term.Capture();
    // An unknown name gives only the message; the list of codes stays on the screen.
    EXPECT_NE(term.Capture().find("RG: BBS Name"), std::string::npos) << term.Capture();

    term.SendKeys({"F4"});
    ASSERT_TRUE(term.WaitFor("Caller's name", kWait)) << term.Capture();
    // The caller is found by his real name in lower case, while the heading below shows his
    // handle.
    term.SendText("darren kole");
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("Values for Sysop", kWait)) << term.Capture();
    EXPECT_TRUE(term.WaitFor("Yes, more door games please!", kWait)) << term.Capture();
    EXPECT_NE(term.Capture().find("The Amber Lantern BBS"), std::string::npos) << term.Capture();

    term.SendKeys({"F5"});
    ASSERT_TRUE(term.WaitFor("Screen file", kWait)) << term.Capture();
    // The screen is read by its full path from the source tree, so no copy has to be put on the
    // board.
    term.SendText(VEXT_SOURCE_DIR "/samples/sample_screen.ans");
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("Welcome back, Sysop (Darren Kole) of Portland, OR.", kWait))
        << term.Capture();
    EXPECT_NE(term.Capture().find("Yes, more door games please!"), std::string::npos)
        << term.Capture();

    // Escape closes the screen and returns to the list, which still holds the chosen caller's
    // values.
    term.SendKeys({"Escape"});
    ASSERT_TRUE(term.WaitFor("[F2] Insert", kWait)) << term.Capture();
    EXPECT_NE(term.Capture().find("Values for Sysop"), std::string::npos) << term.Capture();
    term.SendKeys({"q"});
    ASSERT_TRUE(term.WaitFor("Choose configuration", kWait)) << term.Capture();
    term.SendKeys({"q"});
    std::optional<int> code = term.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << term.Capture();
    EXPECT_EQ(*code, 0);
    // Compared only after the program has ended, so that anything written on the way out would
    // count too.
    EXPECT_EQ(BoardFiles(root), before) << "a file of the board changed";
  }
}

}  // namespace
}  // namespace vext::test
