// Command P end to end on a small board: bytes that are no code pass unchanged, codes
// are expanded to depth two, the scan runs on across the 1000-byte blocks, error 6
// leaves the blocks before it written.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/board.h"
#include "tool/process_text.h"
#include "tool/run_context.h"

namespace vext::test {
namespace {


// AB: TimesOn (17). CD: the sysop's macro 1 "Calls &AB". EF: macro 2 "&CD", whose
// inner code stays as written. UC: UserDefinedString1, which the caller typed as
// "Calls &AB" and which stays as typed. QA: the answer file VOTE.ASW. ZZ: unassigned.
class ProcessTextTest : public ::testing::Test {
 protected:
  ProcessTextTest() {
    board.AddUser("Sysop", "John Smith", [](UserRecord& u) {
      u.Set(UserRecord::TimesOn, std::uint16_t{17});
      u.Set(UserRecord::UserDefinedString1, "Calls &AB");
    });
    board.AddMci("AB", 30).AddMci("CD", 546).AddMci("EF", 547).AddMci("QA", 150, "VOTE");
    board.AddMci("UC", 9).AddMci("ZZ", 0);
    board.System().Set(SystemRecord::SysopMacro(1), "Calls &AB");
    board.System().Set(SystemRecord::SysopMacro(2), "&CD");
    board.Write();
    in = board.Root() + "/in.ans";
    out = board.Root() + "/out.ans";
  }
  int RunP(bool verbose = false) {
    std::vector<std::string> words{"[Sysop]", "P", in, out};
    if (!verbose) words.push_back("NONVERBOSE");
    return board.Run(words);
  }
  std::string Process(const std::string& input) {
    WriteFileText(in, input);
    EXPECT_EQ(RunP(), 0) << board.Output();
    return ReadFileText(out);
  }

  Board board;
  std::string in;
  std::string out;
};

TEST_F(ProcessTextTest, BytesThatAreNoCodePassUnchanged) {
  std::string all;
  for (int round = 0; round < 12; ++round)
    for (int b = 0; b < 256; ++b)
      if (b != '&') all.push_back(static_cast<char>(b));
  all += "\r\n\n\r\x1A\x1B[0m";
  EXPECT_EQ(Process(all), all);
  EXPECT_EQ(Process(""), "");
  EXPECT_TRUE(PathExists(out));
}

TEST_F(ProcessTextTest, CodesExpandToDepthTwo) {
  EXPECT_EQ(Process("\x1B[1mCalls: &AB &ab\r\n"), "\x1B[1mCalls: 17 17\r\n");
  EXPECT_EQ(Process("&CD|&EF|&XY|&xy|&ZZ|&UC|end&"), "Calls 17|Calls &AB|&XY|&XY||Calls &AB|end");
}

// Block boundaries at 1000 bytes and at the end of each internal chunk.
TEST_F(ProcessTextTest, CodeSplitAcrossBlocksIsReplaced) {
  // Block ends, the ends of the chunks read, and of the stretch copied unread.
  for (std::size_t ampAt : {998u, 999u, 1000u, 511998u, 511999u, 512000u, 4095999u, 4096000u,
                            4096001u}) {
    std::string input = std::string(ampAt, 'x') + "&AB tail";
    EXPECT_EQ(Process(input), std::string(ampAt, 'x') + "17 tail") << ampAt;
  }
}

TEST_F(ProcessTextTest, LargeInputWithManyCodesMatchesAReference) {
  std::string input;
  std::string expected;
  for (int i = 0; input.size() < 700000; ++i) {
    std::string filler(static_cast<std::size_t>(i % 53), static_cast<char>('a' + i % 26));
    input += filler + (i % 3 ? "&AB" : "&cd") + (i % 7 ? "" : "&Q!");
    expected += filler + (i % 3 ? "17" : "Calls 17") + (i % 7 ? "" : "&Q!");
  }
  EXPECT_EQ(Process(input), expected);
}

TEST_F(ProcessTextTest, AnswerFileIsReadOnceAndDeleted) {
  const std::string answer = board.MiscDir() + "/VOTE.ASW";
  WriteFileText(answer, "Yes\r\nMaybe\r\n");
  EXPECT_EQ(Process("[&QA][&QA]"), "[Maybe][]");
  EXPECT_FALSE(PathExists(answer));
}

TEST_F(ProcessTextTest, MissingTableLeavesTheBlocksBeforeTheCode) {
  std::filesystem::remove(board.AddonDir() + "/VEXTMCI.DAT");
  struct Case {
    std::size_t ampAt;
    std::size_t written;
  };
  const std::vector<Case> cases = {{0, 0},       {500, 0},          {997, 0},
                                   {998, 998},   {999, 999},        {2500, 2000},
                                   {4096000 + 2500, 4096000 + 2000}};
  for (const Case& c : cases) {
    // The code completes at ampAt + 2: the output of the blocks before that one stays
    // (a pending "&A" at the end of a block adds nothing to its output).
    WriteFileText(in, std::string(c.ampAt, 'p') + "&AB" + std::string(3000, 'q'));
    EXPECT_EQ(RunP(), 6) << c.ampAt;
    EXPECT_NE(board.Output().find("VEXTMCI.DAT not found..."), std::string::npos);
    EXPECT_EQ(ReadFileText(out).size(), c.written) << c.ampAt;
  }
}

TEST_F(ProcessTextTest, MissingInputEndsNormallyWithoutOutput) {
  in = board.Root() + "/nothere.ans";
  EXPECT_EQ(RunP(), 0);
  EXPECT_NE(board.Output().find(in + " not found..."), std::string::npos);
  EXPECT_FALSE(PathExists(out));
}

TEST_F(ProcessTextTest, SameFileAsInputAndOutputIsLeftAlone) {
  WriteFileText(in, "Calls &AB");
  for (const std::string& name : {in, board.Root() + "/IN.ANS"}) {
    out = name;
    EXPECT_EQ(RunP(), 0);
    EXPECT_NE(board.Output().find(in + " is also the output file..."), std::string::npos)
        << board.Output();
    EXPECT_EQ(ReadFileText(in), "Calls &AB");
  }
}

// Every data file of the host and of the add-on is refused as output, however it is
// named: another case, the DOS name, a path through "..", a symbolic or a hard link.
TEST_F(ProcessTextTest, DataFilesAreRefusedAsOutputByIdentity) {
  WriteFileText(board.DataDir() + "/VALIDATE.DAT", "profiles");
  WriteFileText(in, "Calls &AB");
  std::filesystem::create_symlink(board.DataDir() + "/USERS.IDX", board.Root() + "/index.lnk");
  std::filesystem::create_hard_link(board.AddonDir() + "/VEXTMCI.DAT", board.Root() + "/codes.ans");
  const std::string data = board.DataDir() + "/";
  const std::string addon = board.AddonDir() + "/";
  struct Case {
    std::string output;
    std::string file;  // the file it names
  };
  const std::vector<Case> cases = {
      {board.MainDir() + "/renegade.dat", board.MainDir() + "/RENEGADE.DAT"},
      {Board::DosDataDir() + "USERS.DAT", data + "USERS.DAT"},
      {data + "../DATA/users.idx", data + "USERS.IDX"},
      {data + "String.Dat", data + "STRING.DAT"},
      {Board::DosDataDir() + "shortmsg.dat", data + "SHORTMSG.DAT"},
      {data + "VALIDATE.DAT", data + "VALIDATE.DAT"},
      {"vextdata.dat", addon + "VEXTDATA.DAT"},
      {addon + "VEXTMCI.DAT", addon + "VEXTMCI.DAT"},
      {"VEXTLEVS.DAT", addon + "VEXTLEVS.DAT"},
      {board.Root() + "/index.lnk", data + "USERS.IDX"},
      {board.Root() + "/codes.ans", addon + "VEXTMCI.DAT"},
  };
  for (const Case& c : cases) {
    const std::string before = ReadFileText(c.file);
    out = c.output;
    EXPECT_EQ(RunP(), 0) << c.output;
    EXPECT_EQ(board.OutputLines().back(), c.output + " is a data file of the BBS...");
    EXPECT_EQ(ReadFileText(c.file), before) << c.output;
  }
}

TEST_F(ProcessTextTest, VerboseShowsOneLinePerFoundCode) {
  WriteFileText(in, "&AB &AB &XY &CD");
  EXPECT_EQ(RunP(true), 0);
  std::vector<std::string> lines = board.LinesAfterBanner();
  std::vector<std::string> tail(lines.end() - 4, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Processing text files...", " - Processing string",
                                            " - Processing string", " - Processing string"}));
  EXPECT_EQ(ReadFileText(out), "17 17 &XY Calls 17");
}

// More distinct long texts than the kept expansions have room for: the codes past that
// room are resolved each time they come, with the same result.
TEST(ProcessTextManyCodesTest, CodesBeyondTheKeptRoomExpandTheSame) {
  TempDir dir;
  ScopedChdir chdir(dir.path());
  Console console = Console::Capturing();
  RunContext ctx{console};
  ctx.Verbose = false;
  const std::string longText(255, 'L');
  ctx.system.Set(SystemRecord::QwkNetworkReplyAcs, longText);  // read by its length byte
  std::vector<MciRecord> table;
  std::string input;
  for (int first = 0x80; first <= 0xFF && table.size() < 10000; ++first)
    for (int second = 0x80; second <= 0xFF && table.size() < 10000; ++second) {
      MciRecord rec;
      rec.Set(MciRecord::Letters, std::string{static_cast<char>(first), static_cast<char>(second)});
      rec.Set(MciRecord::ItemNumber, std::int16_t{522});
      table.push_back(rec);
      input += std::string{'&', static_cast<char>(first), static_cast<char>(second)};
    }
  input += input;
  ctx.setup.Set(SetupRecord::MciCount, static_cast<std::int16_t>(table.size()));
  ctx.mciTable = table;
  WriteFileText(dir.path() + "/in", input);
  ProcessTextFile(ctx, dir.path() + "/in", dir.path() + "/out");
  const std::string result = ReadFileText(dir.path() + "/out");
  ASSERT_EQ(result.size(), 2 * table.size() * longText.size());
  EXPECT_EQ(result.find_first_not_of('L'), std::string::npos);
}

}  // namespace
}  // namespace vext::test
