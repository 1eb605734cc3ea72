// One level of expansion by the three-state scan, and the MCI table: read once at the
// first code, searched by halving between 0 and MciCount, bounded by the whole
// records of the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/board.h"
#include "tests/support/loaded_board.h"
#include "tool/expand.h"
#include "tool/fatal_error.h"
#include "tool/run_context.h"

namespace vext::test {
namespace {

MciRecord Mci(const std::string& letters, int item, const std::string& baseName = "") {
  MciRecord rec;
  rec.Set(MciRecord::Letters, letters);
  rec.Set(MciRecord::ItemNumber, static_cast<std::int16_t>(item));
  rec.Set(MciRecord::FileBaseName, baseName);
  return rec;
}

Bytes TableBytes(const std::vector<MciRecord>& records) {
  Bytes out;
  for (const MciRecord& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return out;
}

// A run whose MCI table lies in VEXTMCI.DAT of a temporary current directory.
class ExpandTest : public ::testing::Test {
 protected:
  ExpandTest() : chdir(dir.path()) {
    ctx.Verbose = false;
    ctx.user.Set(UserRecord::TimesOn, std::uint16_t{17});
    ctx.user.Set(UserRecord::Handle, "jOHN smith");
    ctx.user.Set(UserRecord::UserDefinedString1, "Calls &AB");
    ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.MiscDirectory = dir.path() + "/"; });
  }
  void WriteTable(const std::vector<MciRecord>& records, int count, const Bytes& tail = {}) {
    Bytes bytes = TableBytes(records);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    WriteFileBytes(dir.path() + "/VEXTMCI.DAT", bytes);
    ChangeLoadedBoard(ctx, [&](LoadedBoard& b) {
      b.setup.Set(SetupRecord::MciCount, static_cast<std::int16_t>(count));
    });
  }
  void StandardTable() {
    WriteTable(
        {Mci("AB", 30), Mci("CD", 9), Mci("NM", 1), Mci("QA", 150, "VOTE"), Mci("ZZ", 0)}, 5);
  }

  TempDir dir;
  ScopedChdir chdir;
  Console console = Console::Capturing();
  RunContext ctx{console};
};

TEST_F(ExpandTest, ScanStatesGiveTheirOutput) {
  StandardTable();
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Calls: &AB", "Calls: 17"},
      {"&ab", "17"},
      {"&aB&Ab", "1717"},
      {"&xy!", "&XY!"},
      {"&&AB", "17"},
      {"&A&AB", "17"},
      {"a&&&AB", "a17"},
      {"Rock & roll", "Rock & Roll"},
      {"Total&", "Total"},
      {"Total&A", "Total"},
      {"&ZZ gone", " gone"},
      {"&CD", "Calls &AB"},  // one level: the code in the text stays
      {"&nm", "John Smith"},
      {"", ""},
      {std::string("&\x01\xFF", 3), std::string("&\x01\xFF", 3)},
      {std::string("a\0b&\0x", 6), std::string("a\0b&\0X", 6)},
      {"\x1B[1;33m&AB\x1B[0m", "\x1B[1;33m17\x1B[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandString(ctx, c.input), c.expected) << c.input;
}

TEST_F(ExpandTest, ResultIsCutAt255AndAnswerFilesPastTheCutAreLeft) {
  StandardTable();
  const std::string answer = dir.path() + "/VOTE.ASW";
  WriteFileText(answer, "Yes\r\n");
  bool fromFile = true;
  EXPECT_EQ(ExpandString(ctx, std::string(250, 'x') + "&AB&CD&XY&QA", fromFile),
            std::string(250, 'x') + "17Cal");
  EXPECT_TRUE(PathExists(answer));  // its code lies past the cut
  EXPECT_FALSE(fromFile);
  // Before the cut the file is read, and what fits of its line is shown.
  EXPECT_EQ(ExpandString(ctx, std::string(253, 'x') + "&QA&QA", fromFile),
            std::string(253, 'x') + "Ye");
  EXPECT_FALSE(PathExists(answer));
  EXPECT_TRUE(fromFile);

  EXPECT_EQ(ExpandString(ctx, std::string(300, 'y')), std::string(255, 'y'));
}

// Two levels, as C expands a city: an answer code inside a macro's value is past the
// cut when the text before the macro and the value before the code reach 255.
TEST_F(ExpandTest, TwoLevelsLeaveAnswerFilesPastTheCutOfTheWhole) {
  WriteTable({Mci("M1", 546), Mci("M2", 547), Mci("M3", 548), Mci("QA", 150, "VOTE")}, 4);
  ChangeLoadedBoard(ctx, [&](LoadedBoard& b) {
    b.system.Set(SystemRecord::SysopMacro(1), std::string(100, 'x'));
    b.system.Set(SystemRecord::SysopMacro(2), std::string(60, 'y') + "&QA");
    b.system.Set(SystemRecord::SysopMacro(3), "&QA");
  });
  const std::string answer = dir.path() + "/VOTE.ASW";
  WriteFileText(answer, "Yes\r\n");
  const std::string x200(200, 'x');
  EXPECT_EQ(ExpandTwice(ctx, "&M1&M1&M2"), x200 + std::string(55, 'y'));
  EXPECT_EQ(ExpandTwice(ctx, "&M1&M1" + std::string(55, 'z') + "&M3"), x200 + std::string(55, 'z'));
  EXPECT_TRUE(PathExists(answer));
  // Before the cut it is read.
  EXPECT_EQ(ExpandTwice(ctx, "&M1&M1&M3"), x200 + "Yes");
  EXPECT_FALSE(PathExists(answer));
}

TEST_F(ExpandTest, VerbosePrintsOneLinePerCall) {
  StandardTable();
  ctx.Verbose = true;
  ExpandString(ctx, "no codes");
  ExpandString(ctx, "&AB &CD &XY");
  std::string text;
  LookupMci(ctx, "AB", text);
  EXPECT_EQ(console.Text(), " - Processing string\n - Processing string\n");
}

TEST_F(ExpandTest, LookupGivesNumbersAsDecimalAndUnassignedAsEmpty) {
  ctx.user.Set(UserRecord::AmountOfCredit, std::int32_t{-15});
  WriteTable({Mci("CR", 24), Mci("NO", 46), Mci("ZE", 0)}, 3);
  std::string text = "old";
  EXPECT_TRUE(LookupMci(ctx, "CR", text));
  EXPECT_EQ(text, "-15");
  EXPECT_TRUE(LookupMci(ctx, "NO", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(LookupMci(ctx, "ZE", text));
  EXPECT_FALSE(LookupMci(ctx, "XX", text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(LookupMci(ctx, "CRAZY", text));  // cut to its first two characters
  EXPECT_EQ(text, "-15");
}

// The halving runs over the whole records of the file: a count above, equal to or
// below the file (an editor killed or still running) hides no code and invents none.
TEST_F(ExpandTest, SearchCoversTheWholeFileWhateverTheCount) {
  const std::vector<MciRecord> five = {Mci("AA", 30), Mci("AB", 30), Mci("AC", 30),
                                       Mci("AD", 30), Mci("AE", 30)};
  for (int count : {-32768, -1, 0, 3, 4, 5, 6, 100, 32767}) {
    for (const char* code : {"AA", "AB", "AC", "AD", "AE", "A@", "AF", "ZZ"}) {
      Console out = Console::Capturing();
      RunContext run{out};
      WriteTable(five, count);
      ChangeLoadedBoard(run, [&](LoadedBoard& b) { b.setup = ctx.setup; });
      std::string text;
      const bool defined = std::string(code) >= "AA" && std::string(code) <= "AE";
      EXPECT_EQ(LookupMci(run, code, text), defined) << count << " " << code;
    }
  }
}

TEST_F(ExpandTest, PartialRecordAtTheEndIsNoRecord) {
  MciRecord ac = Mci("AC", 30);
  WriteTable({Mci("AA", 30), Mci("AB", 30)}, 2, Bytes(ac.bytes.begin(), ac.bytes.begin() + 5));
  std::string text;
  EXPECT_TRUE(LookupMci(ctx, "AB", text));
  EXPECT_FALSE(LookupMci(ctx, "AC", text));
  EXPECT_EQ(ctx.mciTable->size(), 2u);
}

TEST_F(ExpandTest, UnsortedOrDuplicatedRecordsGiveTheHalvingsAnswer) {
  WriteTable({Mci("ZZ", 30), Mci("AA", 30), Mci("AA", 1), Mci("MM", 30)}, 4);
  std::string text;
  EXPECT_TRUE(LookupMci(ctx, "AA", text));  // mid 2: the second AA
  EXPECT_EQ(text, "John Smith");
  EXPECT_FALSE(LookupMci(ctx, "ZZ", text));
  EXPECT_TRUE(LookupMci(ctx, "MM", text));
}

TEST_F(ExpandTest, TableIsReadOnceAtTheFirstCode) {
  StandardTable();
  EXPECT_EQ(ExpandString(ctx, "no code"), "no code");
  EXPECT_FALSE(ctx.mciTable.has_value());
  EXPECT_EQ(ExpandString(ctx, "&AB"), "17");
  std::filesystem::remove(dir.path() + "/VEXTMCI.DAT");
  EXPECT_EQ(ExpandString(ctx, "&AB"), "17");
}

TEST_F(ExpandTest, MissingTableIsErrorSixAtTheFirstCode) {
  EXPECT_EQ(ExpandString(ctx, "no complete code &x"), "no complete code ");
  try {
    ExpandString(ctx, "&AB");
    ADD_FAILURE() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), kVextMciNotFound);
    EXPECT_EQ(e.message(), "VEXTMCI.DAT not found...");
  }
}

}  // namespace
}  // namespace vext::test
