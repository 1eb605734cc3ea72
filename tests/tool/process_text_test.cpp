// Command P end to end on a small board: bytes that are no code pass unchanged, codes
// are expanded to depth two, the scan runs on across the 1000-byte blocks, error 6
// leaves the blocks before it written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/board.h"
#include "tests/support/loaded_board.h"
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

// The code syntax byte by byte, as slowly and plainly as it is stated: every code's
// value, expanded once more unless the caller typed it, each expansion cut at 255.
struct RefCode {
  std::string value;
  bool callerTyped = false;
};
using RefTable = std::map<std::string, RefCode>;

template <typename OnCode>
std::string RefScan(const std::string& input, bool cut, OnCode onCode) {
  std::string out;
  int state = 0;  // 0 plain, 1 after "&", 2 after the first letter
  std::string code;
  auto append = [&](const std::string& text) {
    for (char c : text)
      if (!cut || out.size() < 255) out.push_back(c);
  };
  for (char c : input) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (c == '&') {
      state = 1;
    } else if (state == 0) {
      append(std::string(1, c));
    } else if (state == 1) {
      code = std::string(1, upper);
      state = 2;
    } else {
      code += upper;
      append(onCode(code));
      state = 0;
    }
  }
  return out;
}

std::string RefOnce(const std::string& text, const RefTable& table) {
  return RefScan(text, true, [&](const std::string& code) {
    auto it = table.find(code);
    return it == table.end() ? "&" + code : it->second.value;
  });
}

std::string RefFile(const std::string& input, const RefTable& table) {
  return RefScan(input, false, [&](const std::string& code) {
    auto it = table.find(code);
    if (it == table.end()) return "&" + code;
    return it->second.callerTyped ? it->second.value : RefOnce(it->second.value, table);
  });
}

// Codes that straddle the 1000-byte blocks and the larger chunks the file is read in,
// the pending states at those places and at the end, runs of "&" longer than the
// words they are skipped by, and a long random mixture.
TEST_F(ProcessTextTest, OutputsMatchTheSlowReference) {
  const RefTable table = {{"AB", {"17"}},          {"CD", {"Calls &AB"}},
                          {"EF", {"&CD"}},         {"UC", {"Calls &AB", true}},
                          {"ZZ", {""}},            {"QA", {"", true}}};  // no VOTE.ASW
  std::vector<std::string> inputs;
  for (std::size_t at : {998u, 999u, 1000u, 1001u, 255998u, 255999u, 256000u, 256001u,
                         511999u, 512000u})
    for (const char* piece : {"&AB", "&&ab", "&A&CD", "&x&EF", "&&&", "&", "&&&&&&&&&&&&&&&&&Ab"})
      inputs.push_back(std::string(at, 'x') + piece + "|tail&");
  inputs.push_back(std::string(256000, 'p') + "&A");
  for (std::size_t run = 7; run <= 17; ++run)
    inputs.push_back(std::string(990, 'x') + std::string(run, '&') + "ab" + std::string(run, '&'));
  inputs.push_back("&" + std::string(2500, '&') + "EF" + std::string(256000, '&'));
  std::mt19937 random(7);
  const std::string alphabet = "&&&ABCDEFUZQxy\r\n\x1b";
  std::string mixture;
  while (mixture.size() < 600000) mixture += alphabet[random() % alphabet.size()];
  inputs.push_back(mixture);
  for (const std::string& input : inputs) {
    const std::string got = Process(input);
    const std::string want = RefFile(input, table);
    ASSERT_EQ(got.size(), want.size()) << input.size();
    EXPECT_TRUE(got == want) << "first difference at " << std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
  }
}

TEST_F(ProcessTextTest, AnswerFileIsReadOnceAndDeleted) {
  const std::string answer = board.MiscDir() + "/VOTE.ASW";
  WriteFileText(answer, "Yes\r\nMaybe\r\n");
  EXPECT_EQ(Process("[&QA][&QA]"), "[Maybe][]");
  EXPECT_FALSE(PathExists(answer));
}

// The code completes at ampAt + 2: the output of the blocks before that one stays
// (a pending "&A" at the end of a block adds nothing to its output). Every position
// in a block, and the blocks at the end of a chunk.
TEST_F(ProcessTextTest, MissingTableLeavesTheBlocksBeforeTheCode) {
  std::filesystem::remove(board.AddonDir() + "/VEXTMCI.DAT");
  std::vector<std::size_t> positions;
  for (std::size_t at = 1000; at < 2000; ++at) positions.push_back(at);
  for (std::size_t at : {0u, 1u, 997u, 998u, 999u, 254998u, 255997u, 255998u, 255999u, 256000u})
    positions.push_back(at);
  for (std::size_t ampAt : positions) {
    WriteFileText(in, std::string(ampAt, 'p') + "&AB" + std::string(1500, 'q'));
    ASSERT_EQ(RunP(), 6) << ampAt;
    const std::size_t written = std::min(ampAt, (ampAt + 2) / 1000 * 1000);
    ASSERT_EQ(ReadFileText(out), std::string(written, 'p')) << ampAt;
  }
  EXPECT_NE(board.Output().find("VEXTMCI.DAT not found..."), std::string::npos);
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
  // Windows makes symbolic links only with a privilege (and wine not at all).
  std::error_code noSymlink;
  std::filesystem::create_symlink(board.DataDir() + "/USERS.IDX", board.Root() + "/index.lnk",
                                  noSymlink);
  std::filesystem::create_hard_link(board.AddonDir() + "/VEXTMCI.DAT", board.Root() + "/codes.ans");
  const std::string data = board.DataDir() + "/";
  const std::string addon = board.AddonDir() + "/";
  struct Case {
    std::string output;
    std::string file;  // the file it names
  };
  std::vector<Case> cases = {
      {board.MainDir() + "/renegade.dat", board.MainDir() + "/RENEGADE.DAT"},
      {Board::DosDataDir() + "USERS.DAT", data + "USERS.DAT"},
      {data + "../DATA/users.idx", data + "USERS.IDX"},
      {data + "String.Dat", data + "STRING.DAT"},
      {Board::DosDataDir() + "shortmsg.dat", data + "SHORTMSG.DAT"},
      {data + "VALIDATE.DAT", data + "VALIDATE.DAT"},
      {"vextdata.dat", addon + "VEXTDATA.DAT"},
      {addon + "VEXTMCI.DAT", addon + "VEXTMCI.DAT"},
      {"VEXTLEVS.DAT", addon + "VEXTLEVS.DAT"},
      {board.Root() + "/codes.ans", addon + "VEXTMCI.DAT"},
  };
  if (!noSymlink) cases.push_back({board.Root() + "/index.lnk", data + "USERS.IDX"});
  for (const Case& c : cases) {
    const std::string before = ReadFileText(c.file);
    out = c.output;
    EXPECT_EQ(RunP(), 0) << c.output;
    EXPECT_EQ(board.OutputLines().back(), c.output + " is a data file of the BBS...");
    EXPECT_EQ(ReadFileText(c.file), before) << c.output;
  }
}

// Nor is one read as input: a caller's handle that smuggles a P into the BBS's
// command line must not copy the user file, passwords and all, where he can fetch it.
TEST_F(ProcessTextTest, DataFilesAreRefusedAsInput) {
  for (const std::string& input :
       {Board::DosDataDir() + "users.dat", board.MainDir() + "/RENEGADE.DAT",
        board.DataDir() + "/../DATA/USERS.IDX", std::string("vextmci.dat")}) {
    std::remove(out.c_str());
    EXPECT_EQ(board.Run({"[Sysop]", "P", input, out, "NONVERBOSE"}), 0) << input;
    EXPECT_EQ(board.OutputLines().back(), input + " is a data file of the BBS...");
    EXPECT_FALSE(PathExists(out)) << input;
  }
}

TEST_F(ProcessTextTest, VerboseShowsOneLinePerFoundCode) {
  // Each spelling of a code is kept apart: the line still shows for every one.
  WriteFileText(in, "&ab &AB &Ab &XY &xy &CD");
  EXPECT_EQ(RunP(true), 0);
  std::vector<std::string> lines = board.LinesAfterBanner();
  std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Processing text files...", " - Processing string",
                                            " - Processing string", " - Processing string",
                                            " - Processing string"}));
  EXPECT_EQ(ReadFileText(out), "17 17 17 &XY &XY Calls 17");
}

// What callers type (the text fields of their record, the lines of answer files)
// shows as typed, whether its code stands in the file or in a sysop's macro; the
// sysop's own values next to it still expand. Each field holds the code of the
// sysop's secret macro MA and a tag.
TEST(ProcessTextCallerTextTest, CallerTextIsNeverExpanded) {
  struct Field {
    int item;
    TextField field;
    std::string value;     // as the caller typed it
    std::string expected;  // as the item shows it
  };
  using U = UserRecord;
  const std::vector<Field> fields = {
      {1, U::Handle, "&MAa", "&maa"},         {2, U::RealName, "&MAb", "&mab"},
      {3, U::StreetAddress, "&MAc", "&MAc"},  {4, U::CityState, "&MAd", "&MAd"},
      {6, U::Zipcode, "&MAf", "&MAf"},        {7, U::Phone, "&MAg", "&MAg"},
      {9, U::UserDefinedString1, "&MAi", "&MAi"}, {10, U::UserDefinedString2, "&MAj", "&MAj"},
      {11, U::UserDefinedString3, "&MAk", "&MAk"}, {12, U::SysOpNote, "&MAl", "&MAl"},
      {13, U::StartMenu, "&MAm", "&MAm"},     {18, U::Birthdate, "&MAr", "&MAr"},
      {19, U::FirstOnDate, "&MAs", "&MAs"},   {20, U::LastOnDate, "&MAt", "&MAt"},
  };
  Board board;
  board.AddUser("Sysop", "John Smith", [&](UserRecord& u) {
    for (const Field& f : fields) u.Set(f.field, f.value);
    u.Set(U::TimesOn, std::uint16_t{17});
  });
  board.AddMci("AB", 30).AddMci("MA", 548).AddMci("M1", 546).AddMci("M2", 547);
  board.AddMci("QA", 150, "VOTE").AddMci("QB", 150, "ASK");
  board.AddMci("U8", 8);  // the first three characters of the phone
  std::string input;
  std::string expected;
  std::string macro;
  std::string macroShows;
  for (const Field& f : fields) {
    const std::string code = std::string("U") + static_cast<char>('A' + f.item - 1);
    board.AddMci(code, static_cast<std::int16_t>(f.item));
    input += "[&" + code + "]";
    expected += "[" + f.expected + "]";
    macro += "&" + code;
    macroShows += f.expected;
  }
  input += "[&U8][&M1][&QA][&M2]";
  expected += "[&MA][" + macroShows + "17][&MAv][&MAw 17]";
  board.System().Set(SystemRecord::SysopMacro(1), macro + "&AB");
  board.System().Set(SystemRecord::SysopMacro(2), "&QB &AB");
  board.System().Set(SystemRecord::SysopMacro(3), "SECRET");
  board.Write();
  WriteFileText(board.MiscDir() + "/VOTE.ASW", "&MAv\r\n");
  WriteFileText(board.MiscDir() + "/ASK.ASW", "&MAw\r\n");
  const std::string in = board.Root() + "/in.ans";
  const std::string out = board.Root() + "/out.ans";
  WriteFileText(in, input);
  ASSERT_EQ(board.Run({"[&MAa]", "P", in, out, "NONVERBOSE"}), 0) << board.Output();
  EXPECT_EQ(ReadFileText(out), expected);
}

// Ten thousand codes with texts of 255 characters, each met twice: every one gives
// its whole text both times, however many are kept.
TEST(ProcessTextManyCodesTest, CodesBeyondTheKeptRoomExpandTheSame) {
  TempDir dir;
  ScopedChdir chdir(dir.path());
  Console console = Console::Capturing();
  RunContext ctx{console};
  ctx.Verbose = false;
  const std::string longText(255, 'L');
  ChangeLoadedBoard(ctx, [&](LoadedBoard& b) {
    b.system.Set(SystemRecord::QwkNetworkReplyAcs, longText);  // read by its length byte
  });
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
  ChangeLoadedBoard(ctx, [&](LoadedBoard& b) {
    b.setup.Set(SetupRecord::MciCount, static_cast<std::int16_t>(table.size()));
  });
  ctx.mciTable = table;
  WriteFileText(dir.path() + "/in", input);
  ProcessTextFile(ctx, dir.path() + "/in", dir.path() + "/out");
  const std::string result = ReadFileText(dir.path() + "/out");
  ASSERT_EQ(result.size(), 2 * table.size() * longText.size());
  EXPECT_EQ(result.find_first_not_of('L'), std::string::npos);
}

}  // namespace
}  // namespace vext::test
