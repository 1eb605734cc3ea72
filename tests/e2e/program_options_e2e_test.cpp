// --version and --help of both programs: answered only as the single argument,
// before any file or the terminal is touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generated/vext_version.h"
#include "tests/e2e/run_program.h"
#include "tests/support/board.h"

namespace vext {
namespace {

const std::string kVextril = VEXT_BINARY_DIR "/vextril";
const std::string kVextcfg = VEXT_BINARY_DIR "/vextcfg";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct AnsweredCase {
  std::string program;
  std::vector<std::string> args;
  int code;
  std::string outStart;  // what standard output begins with
  std::string err;       // all of standard error
};

const std::string kCfgUsage = "usage: vextcfg [DIRECTORY | --version | --help]\n";

// The holder and the licence come from LICENSE's copyright line.
const std::string kCopyright = "Copyright (c) 2026 The Vextril developers. MIT License.\n";

const AnsweredCase kAnswered[] = {
    {kVextril, {"--version"}, 0, std::string("vextril ") + kProgramVersion + "\n" + kCopyright, ""},
    {kVextril, {"--help"}, 0, "usage: vextril ", ""},
    // The check reads only: an empty directory's missing setup is not created.
    {kVextril, {"--check"}, 1, "vextril: RENEGADE.DAT not found... (exit code 4)", ""},
    {kVextril, {"--check", "--all"}, 2, "", "usage: vextril --check [--quiet] [FILE ...]\n"},
    {kVextcfg, {"--version"}, 0, std::string("vextcfg ") + kProgramVersion + "\n" + kCopyright, ""},
    {kVextcfg, {"--help"}, 0, "usage: vextcfg ", ""},
    // Nothing but no arguments runs the editor.
    {kVextcfg, {"--version", "--help"}, 1, "", kCfgUsage},
    {kVextcfg, {"--help", "x"}, 1, "", kCfgUsage},
    {kVextcfg, {"--VERSION"}, 1, "", kCfgUsage},
    {kVextcfg, {"-h"}, 1, "", kCfgUsage},
    {kVextcfg, {""}, 1, "", kCfgUsage},
    {kVextcfg, {"/?"}, 2, "", "/? is not a directory: name the host's main directory, the one with RENEGADE.DAT.\n"},
    // Any other word is the host's main directory, refused where it holds no board.
    {kVextcfg, {"[Sysop]"}, 2, "", "[Sysop] is not a directory: name the host's main directory, the one with RENEGADE.DAT.\n"},
};

// Standard input and output are no terminal here: a program that tried to take the
// terminal would end with its terminal message instead.
TEST(ProgramOptions, AreAnsweredAloneAndCreateNoFile) {
  for (const AnsweredCase& c : kAnswered) {
    SCOPED_TRACE(c.program + " " + (c.args.empty() ? "" : c.args[0]));
    test::TempDir dir;
    test::ProgramResult r = test::RunProgram(c.program, c.args, dir.path(),
                                             {{"VEXT_DRIVE_C", dir.path()}});
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.out.starts_with(c.outStart)) << r.out;
    if (c.outStart.empty()) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(test::FilesUnder(dir.path()), std::vector<std::string>{});
  }
}

TEST(ProgramOptions, HelpPointsToTheToolsHelpAndTheManual) {
  test::TempDir dir;
  const std::string tool = test::RunProgram(kVextril, {"--help"}, dir.path()).out;
  EXPECT_TRUE(Contains(tool, "man vextril")) << tool;
  // The page it names for the letters is the one that lists them.
  EXPECT_TRUE(Contains(tool, "The letters:\nvextril HELP CMDINFO.")) << tool;
  EXPECT_TRUE(Contains(test::RunProgram(kVextril, {"HELP", "CMDINFO"}, dir.path()).out,
                       "P: Process Text File"));
  EXPECT_TRUE(Contains(test::RunProgram(kVextcfg, {"--help"}, dir.path()).out, "man vextcfg"));
}

// With other words, or after a name, the words are the tool's DOS command line.
TEST(ProgramOptions, AmongOtherWordsTheyAreTheToolsOwnWords) {
  test::Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string end;
  } cases[] = {
      {{"--version", "NONVERBOSE"}, 1, "\nInvalid parameters...\n"},
      {{"--help", "R", "5"}, 1, "\nInvalid parameters...\n"},
      {{"[Sysop]", "--version"}, 0, "\nInvalid MethodChar parameter...\n"},
      // The general help page.
      {{"HELP", "--help"}, 0, "CMDINFO  cmdletter  LEVELS  MCI  NONVERBOSE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto before = board.Snapshot();
    test::ProgramResult r = test::RunProgram(kVextril, c.args, board.AddonDir(),
                                             {{"VEXT_DRIVE_C", board.Root()}});
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(Contains(r.out, "Vextril for Renegade")) << r.out;
    EXPECT_TRUE(r.out.ends_with(c.end)) << r.out;
    EXPECT_EQ(board.Snapshot(), before);
  }
}

}  // namespace
}  // namespace vext
