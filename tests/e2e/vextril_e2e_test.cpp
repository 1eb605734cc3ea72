// The built vextril binary, run as the BBS runs it: argv from a POSIX shell, the
// add-on directory as current directory, drive C: mapped with VEXT_DRIVE_C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/run_program.h"
#include "tests/support/board.h"
#include "tests/support/host_board.h"

namespace vext {
namespace {

using test::Board;
using test::Bytes;

using Result = test::ProgramResult;

// Runs program with args in dir, VEXT_DRIVE_C set to drive; standard input comes from
// stdinPath or stdinFd when given.
Result Exec(const std::string& program, const std::vector<std::string>& args,
            const std::string& dir, const std::string& drive,
            const std::string& stdinPath = "", int stdinFd = -1) {
  const int in = stdinPath.empty() ? stdinFd : open(stdinPath.c_str(), O_RDONLY);
  if (!stdinPath.empty() && in < 0) return {};
  Result r = test::RunProgram(program, args, dir, {{"VEXT_DRIVE_C", drive}}, in);
  if (!stdinPath.empty()) close(in);
  return r;
}

const std::string kVextril = VEXT_BINARY_DIR "/vextril";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(VextrilBinary, NoWordsShowsTheGeneralPageAndReadsNoFile) {
  test::TempDir dir;
  Result r = Exec(kVextril, {}, dir.path(), dir.path());
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(Contains(r.out, "Vextril for Renegade"));
  EXPECT_TRUE(Contains(r.out, "Version 0.5\u03b1"));
  EXPECT_TRUE(Contains(r.out, "\nVextril command line:\n"));
  // The page ends without a line break.
  EXPECT_TRUE(r.out.ends_with("NONVERBOSE ")) << r.out;
  EXPECT_FALSE(test::PathExists(dir.path() + "/VEXTDATA.DAT"));
}

TEST(VextrilBinary, EmptyDirectoryCreatesTheSetupAndEndsWithError4) {
  test::TempDir dir;
  Result r = Exec(kVextril, {"[Sysop]", "R", "5"}, dir.path(), dir.path());
  EXPECT_EQ(r.code, 4);
  EXPECT_TRUE(r.out.ends_with("\nRENEGADE.DAT not found...\n")) << r.out;
  EXPECT_EQ(test::ReadFileBytes(dir.path() + "/VEXTDATA.DAT").size(), 349u);
}

TEST(VextrilBinary, CreditsAUserNamedByTwoWords) {
  Board board;
  board.AddUser("Sysop", "John Smith", [](UserRecord& u) { u.Set(UserRecord::AmountOfCredit, 25); });
  board.Write();
  // The shell hands over "[john smith]" as one argument.
  Result r = Exec(kVextril, {"[john smith]", "R", "100"}, board.AddonDir(), board.Root());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(r.out.ends_with("\nCrediting JOHN SMITH100 credits...\n")) << r.out;
  EXPECT_EQ(board.ReadUser(0).Get(UserRecord::AmountOfCredit), 125);
}

TEST(VextrilBinary, QuotesReachTheToolAsTheShellGroupedThem) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  Result r = Exec(kVextril, {"[Sysop]", "M", "Hi there", "\"90210\"", "plain"}, board.AddonDir(),
                  board.Root());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "\n MsgStr[1] : Hi there\n MsgStr[2] : 90210\n MsgStr[3] : plain\n"))
      << r.out;
}

TEST(VextrilBinary, ControlBytesOfAHandleAreShownAsGlyphs) {
  Board board;
  board.AddUser("Evil\x1b[2J\x07", "Plain Name");
  board.Write();
  Result r = Exec(kVextril, {"[Plain Name]", "M"}, board.AddonDir(), board.Root());
  EXPECT_EQ(r.code, 0);
  for (char c : r.out) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << int(c);
  EXPECT_TRUE(Contains(r.out, " UserName  : Evil\u2190[2J\u2022\n")) << r.out;
}

TEST(VextrilBinary, SampleBoardTakesACreditQuietly) {
  test::TempDir dir;
  const std::string board = dir.path() + "/board";
  ASSERT_EQ(Exec(VEXT_BINARY_DIR "/vext-sample-board", {board}, dir.path(), "").code, 0);
  Result r = Exec(kVextril, {"[Zephyr]", "B", "5", "NONVERBOSE"}, board + "/ADDON", board);
  EXPECT_EQ(r.code, 0) << r.out;
  // Only the banner and its empty row.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 11) << r.out;
}

// An option in place of DIR writes no board under the option's name.
TEST(SampleBoard, OptionsAreNoDirectory) {
  test::TempDir dir;
  Result help = Exec(VEXT_BINARY_DIR "/vext-sample-board", {"--help"}, dir.path(), "");
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.starts_with("usage: vext-sample-board DIR")) << help.out;
  EXPECT_EQ(Exec(VEXT_BINARY_DIR "/vext-sample-board", {"-x"}, dir.path(), "").code, 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The sample board of each generation the generator writes: the host's files at
// that generation's sizes, and the same personal screen from them.
TEST(SampleBoard, EveryGenerationGivesTheSameScreen) {
  struct Case {
    const char* generation;
    std::uintmax_t systemSize;
    bool stringDat;
  };
  for (const Case c : {Case{"G0", 9471, true}, Case{"G1", 9473, true}, Case{"G2", 11392, false},
                       Case{"G4", 11473, false}}) {
    test::TempDir dir;
    const std::string board = dir.path() + "/board";
    ASSERT_EQ(Exec(VEXT_BINARY_DIR "/vext-sample-board", {board, "--generation", c.generation},
                   dir.path(), "")
                  .code,
              0);
    EXPECT_EQ(std::filesystem::file_size(board + "/RG/RENEGADE.DAT"), c.systemSize);
    EXPECT_EQ(std::filesystem::exists(board + "/RG/DATA/STRING.DAT"), c.stringDat);
    Result r = Exec(kVextril, {"[Night Owl]", "P", VEXT_SOURCE_DIR "/samples/sample_screen.ans",
                               "OUT.ANS", "NONVERBOSE"},
                    board + "/ADDON", board);
    ASSERT_EQ(r.code, 0) << c.generation << r.out;
    const std::string screen = test::ReadFileText(board + "/ADDON/OUT.ANS");
    for (const char* text : {"Welcome to the Amber Lantern!", "Night Owl", "Mary Jones",
                             "Salem, OR", "03/13/96", "Regular"})
      EXPECT_TRUE(Contains(screen, text)) << c.generation << ": " << text;
  }
  test::TempDir dir;
  EXPECT_EQ(Exec(VEXT_BINARY_DIR "/vext-sample-board", {dir.path() + "/b", "--generation", "G3"},
                 dir.path(), "")
                .code,
            2);
}

// The users that --user adds count in RENEGADE.DAT's number of users, as the host
// counts the records of USERS.DAT.
TEST(SampleBoard, CountsTheUsersItAdds) {
  for (const test::Gen gen : {test::Gen::G0, test::Gen::G1, test::Gen::G2, test::Gen::G4}) {
    test::TempDir dir;
    const std::string board = dir.path() + "/board";
    ASSERT_EQ(Exec(VEXT_BINARY_DIR "/vext-sample-board",
                   {board, "--generation", test::GenName(gen), "--user", "x] D", "--user", "Mary Jones"},
                   dir.path(), "")
                  .code,
              0);
    const test::HostBoard layout(gen);
    const Bytes system = test::ReadFileBytes(board + "/RG/RENEGADE.DAT");
    const Bytes users = test::ReadFileBytes(board + "/RG/DATA/USERS.DAT");
    EXPECT_EQ(test::GetInt(system, layout.sys.numberOfUsers, 2), 8) << test::GenName(gen);
    EXPECT_EQ(users.size(), 8 * layout.user.size) << test::GenName(gen);
  }
}

// Empty file names are the standard streams. Standard output then carries the text
// alone; the banner, the progress lines and later messages go to standard error.
TEST(VextrilBinary, CommandPToStandardOutputMovesTheConsoleToStandardError) {
  Board board;
  board.AddUser("Sysop", "John Smith",
                [](UserRecord& u) { u.Set(UserRecord::TimesOn, std::uint16_t{17}); });
  board.AddMci("AB", 30);
  board.Write();
  const std::string in = board.Root() + "/in.ans";
  test::WriteFileText(in, "Calls &AB\r\n\x1b[0m");

  Result r = Exec(kVextril, {"[Sysop]", "P", "", ""}, board.AddonDir(), board.Root(), in);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Calls 17\r\n\x1b[0m");
  EXPECT_TRUE(r.err.starts_with("-\u2500")) << r.err;
  EXPECT_TRUE(Contains(r.err, "Vextril for Renegade"));
  EXPECT_TRUE(r.err.ends_with("\nProcessing text files...\n - Processing string\n")) << r.err;

  // A missing input: nothing on standard output, the line on standard error.
  r = Exec(kVextril, {"[Sysop]", "P", board.Root() + "/none.ans", "", "NONVERBOSE"},
           board.AddonDir(), board.Root());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.ends_with("/none.ans not found...\n")) << r.err;

  // A file as output leaves the console on standard output.
  r = Exec(kVextril, {"[Sysop]", "P", in, board.Root() + "/out.ans", "NONVERBOSE"},
           board.AddonDir(), board.Root());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 11) << r.out;
  EXPECT_EQ(r.err, "");
}

// Standard input that is the output file is the input named as output: the file is
// left as it was. A data file behind standard output is not written either.
TEST(VextrilBinary, CommandPLeavesItsOwnStandardInputAlone) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.AddMci("AB", 30);
  board.Write();
  const std::string in = board.Root() + "/in.ans";
  test::WriteFileText(in, "Calls &AB\r\n");
  for (const std::string& output : {in, board.Root() + "/IN.ANS"}) {
    Result r = Exec(kVextril, {"[Sysop]", "P", "", output, "NONVERBOSE"}, board.AddonDir(),
                    board.Root(), in);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, output + " is also the output file...")) << r.out;
    EXPECT_EQ(test::ReadFileText(in), "Calls &AB\r\n");
  }
}

// A read that fails is a disk read error, on standard input as on a file. The test's
// own memory file reads as an I/O error at offset 0, which is mapped by no one.
TEST(VextrilBinary, CommandPReportsAFailedReadOfStandardInputAsAReadError) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  const int memory = open("/proc/self/mem", O_RDONLY);
  if (memory < 0) GTEST_SKIP() << "no /proc/self/mem";
  Result r = Exec(kVextril, {"[Sysop]", "P", "", board.Root() + "/out.ans", "NONVERBOSE"},
                  board.AddonDir(), board.Root(), "", memory);
  close(memory);
  EXPECT_EQ(r.code, 100) << r.out;
  EXPECT_TRUE(r.out.ends_with("\nRuntime error 100: read (standard input)\n")) << r.out;
}

}  // namespace
}  // namespace vext
