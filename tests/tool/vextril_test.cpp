// The whole run in-process: start-up order, fatal errors and run-time errors with
// their lines and exit codes, dispatch, and that a failed run changes no file.
#include "tool/vextril.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/board.h"

namespace vext {
namespace {

using test::Board;
using test::Bytes;

// One run that must end early. The name becomes part of the test's name, so it needs to be unique
// and made of letters and digits. An empty damage leaves the board whole, so the words alone cause
// the error.
struct FailureCase {
  const char* name;
  std::function<void(Board&)> damage;  // applied after the board is written
  std::vector<std::string> words;
  int code;
  std::string line;  // the last line printed; a prefix for run-time errors
};

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

// The result is dropped: if the path names no file, the board stays undamaged, and the case fails
// later on its exit code.
void Remove(const std::string& path) { std::remove(path.c_str()); }
// The minimum lets this only shorten a file. Without it, resize would pad a shorter file with
// zeros up to the asked size.
void Truncate(const std::string& path, std::size_t size) {
  Bytes bytes = test::ReadFileBytes(path);
  bytes.resize(std::min(bytes.size(), size));
  test::WriteFileBytes(path, bytes);
}

TEST_P(FailureTest, PrintsItsLineAndChangesNoFile) {
  const FailureCase& c = GetParam();
  Board board;
  board.AddUser("Sysop", "John Smith").AddUser("Zed", "Ann Lee");
  board.Write();
  // Calling an empty std::function throws, so cases that give {} skip this step.
  if (c.damage) c.damage(board);
  // Taken after the damage, so the comparison at the end sees only what the run itself changed.
  auto before = board.Snapshot();

  EXPECT_EQ(board.Run(c.words), c.code);
  std::vector<std::string> lines = board.OutputLines();
  // Has to stop the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  // Compares only as many characters as the case gives, so "Runtime error 100: " matches whatever
  // text follows it.
  EXPECT_EQ(lines.back().substr(0, c.line.size()), c.line);
  EXPECT_EQ(board.Snapshot(), before);
}

// A well-formed command line for the first user on the board. FullParse takes "10" as a number
// option, so with these words the failure comes from the damage alone.
const std::vector<std::string> kCredit = {"[Sysop]", "R", "10"};

// The first three cases fail in FullParse. "[J" has two characters where the name word needs
// three, so "Smith]" is never joined to it. The quote opened in word 3 is still open when the
// words run out. A lone NONVERBOSE leaves a word count of 0, yet word 1 is still read as a name,
// and the search for its closing bracket goes past the count at once.
INSTANTIATE_TEST_SUITE_P(
    Runs, FailureTest,
    ::testing::Values(
        FailureCase{"Error1", {}, {"[J", "Smith]", "R"}, 1, "Invalid parameters..."},
        FailureCase{"Error1UnclosedQuote", {}, {"[Sysop]", "W", "\"hi", "there"}, 1,
                    "Invalid parameters..."},
        FailureCase{"Error1NonverboseAlone", {}, {"NONVERBOSE"}, 1, "Invalid parameters..."},
        FailureCase{"Error2", [](Board& b) { Remove(b.DataDir() + "/USERS.DAT"); }, kCredit, 2,
                    "C:\\RG\\DATA\\USERS.DAT not found..."},
        FailureCase{"Error3", {}, {"[Nobody]", "R", "10"}, 3, "User does not exist..."},
        FailureCase{"Error4", [](Board& b) { Remove(b.MainDir() + "/RENEGADE.DAT"); }, kCredit, 4,
                    "RENEGADE.DAT not found..."},
        FailureCase{"Error4MainDirWithoutBackslash",
                    [](Board& b) {
                      // RENEGADE.DAT is still in place. Only the closing separator is gone from
                      // the field, and that is enough to end in error 4.
                      b.Setup().Set(SetupRecord::BbsMainDir, "C:\\RG");
                      // The board was already written once, so the changed field needs a second
                      // Write to reach the disk.
                      b.Write();
                    },
                    kCredit, 4, "RENEGADE.DAT not found..."},
        FailureCase{"Error5", [](Board& b) { Remove(b.DataDir() + "/STRING.DAT"); }, kCredit, 5,
                    "C:\\RG\\DATA\\STRING.DAT not found..."},
        FailureCase{"Error9", [](Board& b) { Remove(b.DataDir() + "/USERS.IDX"); }, kCredit, 9,
                    "C:\\RG\\DATA\\USERS.IDX not found..."},
        FailureCase{"EmptySetupFile", [](Board& b) { Truncate(b.AddonDir() + "/VEXTDATA.DAT", 0); },
                    kCredit, 100, "Runtime error 100: "},
        FailureCase{"ShortSetupFile",
                    [](Board& b) { Truncate(b.AddonDir() + "/VEXTDATA.DAT", 348); }, kCredit, 100,
                    "Runtime error 100: "},
        FailureCase{"EmptySystemFile", [](Board& b) { Truncate(b.MainDir() + "/RENEGADE.DAT", 0); },
                    kCredit, 100, "Runtime error 100: "},
        FailureCase{"TruncatedSystemFile",
                    [](Board& b) { Truncate(b.MainDir() + "/RENEGADE.DAT", 9000); }, kCredit, 100,
                    "Runtime error 100: "},
        FailureCase{"EmptyStringFile", [](Board& b) { Truncate(b.DataDir() + "/STRING.DAT", 0); },
                    kCredit, 100, "Runtime error 100: "},
        FailureCase{"ShortStringFile",
                    [](Board& b) { Truncate(b.DataDir() + "/STRING.DAT", 4165); }, kCredit, 100,
                    "Runtime error 100: "},
        FailureCase{"EmptyUsersFile", [](Board& b) { Truncate(b.DataDir() + "/USERS.DAT", 0); },
                    kCredit, 100, "Runtime error 100: "},
        FailureCase{"UserPastTheEnd",
                    [](Board& b) { Truncate(b.DataDir() + "/USERS.DAT", 1567 + 1000); },
                    {"[Zed]", "R", "10"}, 100, "Runtime error 100: "},
        FailureCase{"NegativeUserNumberInTheIndex",
                    [](Board& b) {
                      // FullParse takes only -1 to mean that there is no such user. -5 gets past
                      // that check, and the run fails later, with a run-time error instead of
                      // error 3.
                      test::WriteFileBytes(b.DataDir() + "/USERS.IDX",
                                           test::RecordBytes(std::vector<UserIndexRecord>{
                                               test::IndexEntry("SYSOP", -5, -1, -1)}));
                    },
                    kCredit, 25, "Runtime error 25: "},
        FailureCase{"IndexLoop",
                    [](Board& b) {
                      // The two entries point at each other on both sides, so a name that matches
                      // neither, such as ANN, is sent round in a circle whichever way it compares.
                      // The lookup must still end and report a missing user.
                      test::WriteFileBytes(b.DataDir() + "/USERS.IDX",
                                           test::RecordBytes(std::vector<UserIndexRecord>{
                                               test::IndexEntry("SYSOP", 0, 1, 1),
                                               test::IndexEntry("JOHN SMITH", 0, 0, 0)}));
                    },
                    {"[Ann]", "R", "10"}, 3, "User does not exist..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Run, MissingSetupFileIsCreatedWithDefaults) {
  Board board;
  board.Write();
  Remove(board.AddonDir() + "/VEXTDATA.DAT");
  // The default main directory C:\RG\ is the board's own.
  EXPECT_EQ(board.Run({"[Nobody]", "R"}), 3);
  // Exit code 3 above shows that the run got as far as the user lookup on defaults alone; the rest
  // checks what it left on disk.
  Bytes setup = board.FileIn(board.AddonDir(), "VEXTDATA.DAT");
  ASSERT_EQ(setup.size(), 349u);
  Bytes expected(349, 0);
  const std::string dir = "C:\\RG\\";
  // The field is a length byte followed by its characters: 6, then the six of C:\RG\, which fill
  // bytes 0 to 6. The other 342 bytes stay zero.
  expected[0] = static_cast<std::uint8_t>(dir.size());
  std::copy(dir.begin(), dir.end(), expected.begin() + 1);
  EXPECT_EQ(setup, expected);
}

// The editor stores a typed directory of 40 characters with its separator (41) and a
// found one of up to 50: the whole field names the directory of RENEGADE.DAT.
TEST(Run, WholeMainDirReachesRenegadeDat) {
  for (std::size_t length : {41u, 50u}) {
    Board board;
    board.AddUser("Sysop", "");
    const std::string sub(length - 7, 'x');  // C:\RG\ sub and its separator
    board.Setup().Set(SetupRecord::BbsMainDir, "C:\\RG\\" + sub + "\\");
    // Makes sure the field kept the whole path; a path cut short here would test something else.
    ASSERT_EQ(board.Setup().Get(SetupRecord::BbsMainDir).size(), length);
    board.Write();
    const std::string dir = board.MainDir() + "/" + sub;
    std::filesystem::create_directory(dir);
    // Moved, not copied: the file is gone from the main directory, so the run succeeds only by
    // following the full path.
    std::filesystem::rename(board.MainDir() + "/RENEGADE.DAT", dir + "/RENEGADE.DAT");
    EXPECT_EQ(board.Run({"[Sysop]", "M"}), 0) << length << "\n" << board.Output();
  }
}

TEST(Run, UnknownMethodCharPrintsItsLineAndChangesNothing) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  auto before = board.Snapshot();
  EXPECT_EQ(board.Run({"[Sysop]", "X", "5"}), 0);
  EXPECT_EQ(board.OutputLines().back(), "Invalid MethodChar parameter...");
  EXPECT_EQ(board.Run({"[Sysop]", "X", "NONVERBOSE"}), 0);
  // Without NONVERBOSE the command line dump comes before this line, so only the last line could
  // be compared above. Here it must be the only one.
  EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{"Invalid MethodChar parameter..."});
  EXPECT_EQ(board.Snapshot(), before);
}

TEST(Run, MAndTDoNothing) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  auto before = board.Snapshot();
  for (const char* method : {"m", "t", "M", "T"}) {
    EXPECT_EQ(board.Run({"[Sysop]", method}), 0);
    // Clearing bit 0x20 turns a small letter into its capital, 0x6D to 0x4D for m, and leaves
    // capitals alone. With no options given, MethodChar is the last line of the dump, so the
    // method itself printed nothing.
    EXPECT_EQ(board.OutputLines().back(), std::string(" MethodChar: ") + static_cast<char>(method[0] & ~0x20));
  }
  EXPECT_EQ(board.Snapshot(), before);
}

TEST(Run, HelpNeedsNoDataFile) {
  Board board;
  board.Write();
  for (const char* name : {"VEXTDATA.DAT", "VEXTMCI.DAT", "VEXTLEVS.DAT"}) Remove(board.AddonDir() + "/" + name);
  auto before = board.Snapshot();
  EXPECT_EQ(board.Run({}), 0);
  EXPECT_EQ(board.Run({"help", "cmdinfo"}), 0);
  // Also shows that help does not create the missing setup file, as a normal run does.
  EXPECT_EQ(board.Snapshot(), before);
}

// Names and dump lines may hold any byte; the console shows them as glyphs.
TEST(Run, ControlAndHighBytesInAHandleReachTheConsoleAsBytes) {
  Board board;
  board.AddUser("Bad\x1b[2J\x07\x84", "Plain Name");
  EXPECT_EQ(board.Run({"[Plain", "Name]", "M"}), 0);
  EXPECT_EQ(board.OutputLines().at(14), " UserName  : Bad\x1b[2J\x07\x84");
}

// ---- The banner ----

TEST(Banner, RowsAndVersion) {
  Board board;
  board.Run({});
  const auto& rows = board.OutputRows();
  ASSERT_GE(rows.size(), 12u);
  // Columns and rows count from 1. DrawBanner does not send black blanks at the end of a row, so a
  // column past the stored cells reads as a grey blank. The row is not checked here and relies on
  // the size test above.
  auto cell = [&](int x, int y) -> ConsoleCell {
    const auto& row = rows[static_cast<std::size_t>(y - 1)];
    return x <= static_cast<int>(row.size()) ? row[static_cast<std::size_t>(x - 1)]
                                             : ConsoleCell{' ', 0x07};
  };
  // Row 1: "-", the rule, "--", all dark grey.
  EXPECT_EQ(cell(1, 1).ch, '-');
  for (int x = 2; x <= 77; ++x) EXPECT_EQ(cell(x, 1).ch, 0xC4) << x;
  EXPECT_EQ(cell(78, 1).ch, '-');
  EXPECT_EQ(cell(79, 1).ch, '-');
  for (int x = 1; x <= 79; ++x) EXPECT_EQ(cell(x, 1).attr, 0x08) << x;

  // Row 10: the name line and the version.
  std::string row10;
  for (int x = 1; x <= 80; ++x) row10 += static_cast<char>(cell(x, 10).ch);
  EXPECT_EQ(row10, "-" + std::string(15, '\xC4') + " Vextril for Renegade \xC4 Version 0.5\xE0" +
                       std::string(12, ' ') + std::string(14, '\xC4') + "--");
  // Only the letters of each word are checked for colour, not the blanks between them.
  for (int x = 18; x <= 24; ++x) EXPECT_EQ(cell(x, 10).attr, 0x09);
  for (int x = 26; x <= 28; ++x) EXPECT_EQ(cell(x, 10).attr, 0x01);
  for (int x = 30; x <= 37; ++x) EXPECT_EQ(cell(x, 10).attr, 0x09);
  for (int x = 41; x <= 47; ++x) EXPECT_EQ(cell(x, 10).attr, 0x09);
  for (int x = 49; x <= 52; ++x) EXPECT_EQ(cell(x, 10).attr, 0x0F);
  EXPECT_EQ(cell(39, 10).attr, 0x08);
  EXPECT_EQ(cell(80, 10).attr, 0x08);

  // The logo uses only its glyphs and colours; row 11 is empty.
  const std::string glyphs = "\xB0\xB1\xB2\xDB\xDC\xDD\xDE\xDF ";
  const std::vector<std::uint8_t> attrs = {0x01, 0x09, 0x11, 0x18, 0x19, 0x07, 0x08, 0x0F, 0x78, 0x7F};
  int blocks = 0;
  for (int y = 2; y <= 9; ++y) {
    for (const ConsoleCell& c : rows[static_cast<std::size_t>(y - 1)]) {
      EXPECT_NE(glyphs.find(static_cast<char>(c.ch)), std::string::npos) << "row " << y;
      // A blank shows no foreground colour, so only visible glyphs are held to the list.
      if (c.ch != ' ') {
        EXPECT_NE(std::find(attrs.begin(), attrs.end(), c.attr), attrs.end()) << "row " << y;
        ++blocks;
      }
    }
  }
  // The loop above would also pass on empty rows; the count proves that a logo was drawn.
  EXPECT_GT(blocks, 100);
  EXPECT_TRUE(rows[10].empty());
}

}  // namespace
}  // namespace vext
