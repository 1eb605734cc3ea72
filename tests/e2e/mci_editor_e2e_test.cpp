// vextcfg and vextril meet through the files: two codes defined in the MCI editor
// under a real terminal (one typed by number, one chosen in the picker) expand in a
// screen that vextril then processes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/mci_record.h"
#include "core/setup_record.h"
#include "core/user_record.h"
#include "tests/e2e/tmux_driver.h"
#include "tests/support/board.h"

namespace vext::test {
namespace {

// Only whole records are returned: the division rounds down, and bytes left over at the end are
// ignored.
std::vector<MciRecord> MciFile(const std::string& path) {
  Bytes bytes = ReadFileBytes(path);
  std::vector<MciRecord> records(bytes.size() / MciRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * MciRecord::kSize),
                MciRecord::kSize, records[i].bytes.begin());
  return records;
}

// The driver's generous limit: the machine may be busy with sanitizer runs.
constexpr int kWait = TmuxSession::kDefaultWaitMs;

TEST(MciEditorEndToEnd, CodesDefinedInVextcfgExpandInVextril) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  for (const char* program : {VEXT_BINARY_DIR "/vextcfg", VEXT_BINARY_DIR "/vextril"})
    ASSERT_TRUE(PathExists(program)) << program << " is not built";
  Board board;
  // The credit of 25 is what &CR must print at the end. The board gets no codes here, so the two
  // records found later both come from the editor.
  board.AddUser("Sysop", "John Smith", [](UserRecord& u) { u.Set(UserRecord::AmountOfCredit, 25); });
  board.Write();
  const std::string addon = board.AddonDir();

  {
    TmuxSession term(ShellQuote(VEXT_BINARY_DIR "/vextcfg"), addon,
                     {{"VEXT_DRIVE_C", board.Root()}, {"LANG", "C.UTF-8"}});
    ASSERT_TRUE(term.WaitFor("MCI Setup", kWait)) << term.Capture();
    term.SendKeys({"2"});
    ASSERT_TRUE(term.WaitFor("Caption", kWait)) << term.Capture();

    // NM, typed as item 1.
    term.SendKeys({"F2"});
    ASSERT_TRUE(term.WaitFor("MCI Letters", kWait)) << term.Capture();
    term.SendText("nm");
    // Enter leaves the letters for the item number, where Delete is sent before the new number is
    // typed.
    term.SendKeys({"Enter", "DC"});
    term.SendText("1");
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("User: Handle", kWait)) << term.Capture();

    // CR, chosen in the picker: item 24 is 23 rows below item 1.
    term.SendKeys({"F2"});
    ASSERT_TRUE(term.WaitFor("MCI Letters", kWait)) << term.Capture();
    term.SendText("cr");
    term.SendKeys({"Enter"});
    // A question mark in place of a number opens the picker.
    term.SendText("?");
    term.SendKeys({"Enter"});
    // This text is a row of the picker, so seeing it means the list is open and the Down keys will
    // reach it.
    ASSERT_TRUE(term.WaitFor("User: Real Name", kWait)) << term.Capture();
    for (int i = 0; i < 23; ++i) term.SendKeys({"Down"});
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("User: Amount of Credit", kWait)) << term.Capture();
    // The Enter before this one took the row from the picker; this one finishes the entry and
    // brings back the list with its key line.
    term.SendKeys({"Enter"});
    ASSERT_TRUE(term.WaitFor("[F2] Insert", kWait)) << term.Capture();

    // The first q leaves the editor for the main menu, the second ends the program.
    term.SendKeys({"q"});
    ASSERT_TRUE(term.WaitFor("Choose configuration", kWait)) << term.Capture();
    term.SendKeys({"q"});
    std::optional<int> code = term.WaitForExit(kWait);
    ASSERT_TRUE(code.has_value()) << term.Capture();
    EXPECT_EQ(*code, 0);
  }

  std::vector<MciRecord> records = MciFile(addon + "/VEXTMCI.DAT");
  ASSERT_EQ(records.size(), 2u);
  // CR was entered last but stands first: the file is in order of the letters, not of entry. The
  // letters typed in lower case are stored in upper case.
  EXPECT_EQ(records[0].Get(MciRecord::Letters), "CR");
  EXPECT_EQ(records[0].Get(MciRecord::ItemNumber), 24);
  EXPECT_EQ(records[1].Get(MciRecord::Letters), "NM");
  EXPECT_EQ(records[1].Get(MciRecord::ItemNumber), 1);
  Bytes setup = ReadFileBytes(addon + "/VEXTDATA.DAT");
  ASSERT_EQ(setup.size(), SetupRecord::kSize);
  // The low byte comes first, so bytes 2 and 0 make 2.
  EXPECT_EQ(setup[82] | (setup[83] << 8), 2);  // MciCount
  EXPECT_FALSE(PathExists(addon + "/MCITEMP.!!!"));

  // &nm and &CR show that a code is found in either case; &XY is not defined and has to come
  // through unchanged.
  WriteFileText(addon + "/IN.TXT", "Hello &nm, you have &CR credits. &XY\r\n");
  const std::string command = "cd " + ShellQuote(addon) + " && " +
                              ShellQuote(VEXT_BINARY_DIR "/vextril") +
                              " '[Sysop]' P IN.TXT OUT.TXT >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only for a program that exited, so this has to hold first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileText(addon + "/OUT.TXT"), "Hello Sysop, you have 25 credits. &XY\r\n");
}

}  // namespace
}  // namespace vext::test
