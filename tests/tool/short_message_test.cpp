// W: one 163-byte record appended after the last whole record of SHORTMSG.DAT (or a
// new SHORTMSG.DAT holding just it), and flag 18 set in the user record.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "core/user_record.h"
#include "platform/fault_injection.h"
#include "tests/support/board.h"
#include "tool/vextril.h"

namespace vext::test {
namespace {

// A message record as the host reads it: length, text, zeros, user number LE.
Bytes MessageRecord(const std::string& text, std::uint16_t user) {
  // The text must be at most 160 characters: byte 0 holds its length, bytes 1 to 160 the text, and
  // 161 and 162 the user number. A longer text would run into the number, and past 162 characters
  // beyond the buffer. A shorter one leaves zeros up to byte 161.
  Bytes rec(163, 0);
  rec[0] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), rec.begin() + 1);
  rec[161] = static_cast<std::uint8_t>(user);
  // User 300 is 0x012C, so byte 161 gets 2C and byte 162 gets 01.
  rec[162] = static_cast<std::uint8_t>(user >> 8);
  return rec;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct MessageCase {
  const char* name;
  Bytes existing;                  // SHORTMSG.DAT before
  std::vector<std::string> words;  // after "[Zed] W"
  // Built with user number 0, because each case runs for two users. The test puts the real number
  // into the last record before it compares.
  Bytes expected;                  // SHORTMSG.DAT after
};

const Bytes kOld = MessageRecord("old one", 0);
// The letters cycle, so the cut at 160 ends on a known character: index 159 is 'd' (159 % 26 = 3),
// and the 'e' at index 160 must be gone.
const std::string k200 = [] {
  std::string s;
  for (int i = 0; i < 200; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

class ShortMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ShortMessageTest, AppendsOneRecordAndSetsFlag18) {
  const MessageCase& c = GetParam();
  Board board;
  // Sysop takes user number 0, so the two users under test are 1 and 2 and a record left with
  // number 0 is noticed.
  board.AddUser("Sysop", "John Smith");
  for (std::uint8_t byte2 : {0x00, 0x04}) {  // flag 18 clear, then already set
    board.AddUser("Zed" + std::to_string(byte2), "", [&](UserRecord& u) {
      // Bytes 0 to 100 stay as AddUser made them, which keeps the user findable by name. The rest
      // gets a varied pattern, so that a stray write shows up in the comparison of the whole file.
      for (std::size_t i = 0; i < u.bytes.size(); ++i)
        if (i > 100) u.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
      // Must follow the fill, which also covers this byte. Flag 18 is bit 2 of the third flag byte
      // (18 = 2 * 8 + 2), hence 0x04.
      u.SetBytes(UserRecord::UserFlags)[2] = byte2;
    });
  }
  board.Write();

  for (int who : {1, 2}) {
    // Both users start from the same message file. USERS.DAT is not reset between them, so its
    // "before" image is taken anew in each round.
    WriteFileBytes(board.DataDir() + "/SHORTMSG.DAT", c.existing);
    const Bytes before = board.UsersFile();
    std::vector<std::string> words{"[Zed" + std::to_string(who == 1 ? 0 : 4) + "]", "W"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    // Comes last, so in the case without an option it directly follows W and must not be taken for
    // the message text. It also silences the progress lines, which is why no line may follow the
    // banner.
    words.push_back("NONVERBOSE");
    ASSERT_EQ(board.Run(words), 0) << board.Output();

    Bytes expected = c.expected;
    // Second byte from the end is the low byte of the last record's user number: index 161 in a
    // file of one record, 324 in a file of two. The high byte stays 0 for users 1 and 2.
    expected[expected.size() - 2] = static_cast<std::uint8_t>(who);
    EXPECT_EQ(board.FileIn(board.DataDir(), "SHORTMSG.DAT"), expected);
    EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{});

    // Only bit 2 of byte 372 of this user's record may change.
    Bytes after = board.UsersFile();
    const std::size_t flagByte = who * UserRecord::kSize + 372;
    EXPECT_EQ(after[flagByte], before[flagByte] | 0x04);
    // Once the flag byte is checked it is put back, so the next comparison covers every other byte
    // of all the users. For the user whose flag was already set, the file must come out identical.
    after[flagByte] = before[flagByte];
    EXPECT_EQ(after, before);
  }
}

// The partial case starts with 163 + 50 = 213 bytes. The new record goes to offset 163, over the
// fragment, and the file ends at 326 bytes. Words in quotes are joined into one text; without
// quotes only the first word counts, so "ignored" is dropped. A bare number gives an empty
// message, not its digits.
INSTANTIATE_TEST_SUITE_P(
    Files, ShortMessageTest,
    ::testing::Values(
        MessageCase{"EmptyFile", {}, {"\"Hi", "there\""}, MessageRecord("Hi there", 0)},
        MessageCase{"AfterLastRecord", kOld, {"Hello"}, Concat({kOld, MessageRecord("Hello", 0)})},
        MessageCase{"PartialRecordOverwritten", Concat({kOld, Bytes(50, 0xEE)}), {"Hello"},
                    Concat({kOld, MessageRecord("Hello", 0)})},
        MessageCase{"CutTo160", {}, {k200}, MessageRecord(k200.substr(0, 160), 0)},
        MessageCase{"NoOptionIsEmptyMessage", {}, {}, MessageRecord("", 0)},
        MessageCase{"NumberIsEmptyMessage", {}, {"42"}, MessageRecord("", 0)},
        MessageCase{"CodesAndCaseKept", {}, {"&ab", "ignored"}, MessageRecord("&ab", 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WriteShortMessage, MissingFileIsCreatedWithTheOneMessage) {
  Board board;
  board.AddUser("Sysop", "John Smith").WithShortMessages(false);
  board.Write();
  auto before = board.Snapshot();
  EXPECT_EQ(board.Run({"[Sysop]", "W", "Hello", "NONVERBOSE"}), 0) << board.Output();
  EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{});
  auto after = board.Snapshot();
  EXPECT_EQ(after["RG/DATA/SHORTMSG.DAT"], MessageRecord("Hello", 0));
  EXPECT_TRUE(board.ReadUser(0).Has(UserRecord::UserFlags, 18));
  // Nothing else appears: no temporary file is left beside it.
  after.erase("RG/DATA/SHORTMSG.DAT");
  // USERS.DAT differs because of flag 18, which is checked above, so it is taken out of both
  // snapshots.
  after.erase("RG/DATA/USERS.DAT");
  before.erase("RG/DATA/USERS.DAT");
  EXPECT_EQ(after, before);
}

// Another node creates the file after this run found none: its message stays first,
// and this one follows it.
TEST(WriteShortMessage, FileCreatedMeanwhileKeepsBothMessages) {
  Board board;
  board.AddUser("Sysop", "John Smith").AddUser("Zed", "Ann Lee").WithShortMessages(false);
  board.Write();
  const auto before = board.Snapshot();
  RunHooks hooks;
  // Stays -1 if the hook is never called, which then fails the check for 0 below.
  int otherCode = -1;
  // Called in the middle of the outer run, once it has found no file. The inner run finishes
  // completely, file and flag included, before the outer one goes on to create the file.
  hooks.shortMessagesMissing = [&] {
    Console other = Console::Capturing();
    otherCode = RunVextril({"[Zed]", "W", "first", "NONVERBOSE"}, other);
  };
  Console console = Console::Capturing();
  ASSERT_EQ(RunVextril({"[Sysop]", "W", "second", "NONVERBOSE"}, console, hooks), 0)
      << console.Text();
  EXPECT_EQ(otherCode, 0);
  EXPECT_EQ(board.FileIn(board.DataDir(), "SHORTMSG.DAT"),
            Concat({MessageRecord("first", 1), MessageRecord("second", 0)}));
  EXPECT_TRUE(board.ReadUser(0).Has(UserRecord::UserFlags, 18));
  EXPECT_TRUE(board.ReadUser(1).Has(UserRecord::UserFlags, 18));
  // Exactly one file more than before: the two runs share one SHORTMSG.DAT and leave nothing else
  // behind.
  EXPECT_EQ(board.Snapshot().size(), before.size() + 1);
}

// A SHORTMSG.DAT that cannot be opened, or one that cannot be created, is the DOS
// error: nothing is written, and the message is not reported as left.
TEST(WriteShortMessage, FilesThatCannotBeOpenedOrCreatedAreTheDosError) {
  struct Case {
    const char* name;
    std::function<void(Board&)> arrange;
    std::string line;
  };
  const std::string file = Board::DosDataDir() + "SHORTMSG.DAT";
  const Case cases[] = {
      {"ExistingButNoFile",
       [](Board& b) { std::filesystem::create_directory(b.DataDir() + "/SHORTMSG.DAT"); },
       "Runtime error 5: open (" + file + ")"},
      // The last open of the run is the create (a read-only DATA directory).
      {"CreateRefused",
       [](Board& b) {
         // A trial run counts the opens, and the real run then has its last one refused. This
         // holds only while both runs open the same number of files, with or without NONVERBOSE.
         CountFaultCalls();
         b.Run({"[Sysop]", "W", "Hello", "NONVERBOSE"});
         const int opens = FaultCalls(FaultOp::Open);
         // Undoes the trial run: the message file it created goes, and the board is written again
         // without flag 18. The count was read before this, so opens made here do not add to it.
         std::filesystem::remove(b.DataDir() + "/SHORTMSG.DAT");
         b.Write();
         ArmFault(FaultOp::Open, opens, EACCES);
       },
       "Runtime error 5: create (" + file + ")"},
  };
  for (const Case& c : cases) {
    Board board;
    board.AddUser("Sysop", "John Smith").WithShortMessages(false);
    board.Write();
    c.arrange(board);
    const auto before = board.Snapshot();
    EXPECT_EQ(board.Run({"[Sysop]", "W", "Hello"}), 5) << c.name;
    DisarmFaults();
    // The error being the last line also shows that no success message was printed after it.
    EXPECT_EQ(board.OutputLines().back(), c.line) << c.name;
    EXPECT_EQ(board.Snapshot(), before) << c.name;
  }
}

#ifndef _WIN32
TEST(WriteShortMessage, ReadOnlyDataDirectoryIsAccessDenied) {
  // For root the create would succeed in spite of the mode, and the test would fail for no good
  // reason.
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  Board board;
  board.AddUser("Sysop", "John Smith").WithShortMessages(false);
  board.Write();
  ::chmod(board.DataDir().c_str(), 0555);
  // Mode 0555 still allows listing and reading, so the snapshot works while creating a file is
  // refused. The write permission returns right after the run, since without it no file in the
  // directory could be removed.
  const auto before = board.Snapshot();
  EXPECT_EQ(board.Run({"[Sysop]", "W", "Hello"}), 5);
  ::chmod(board.DataDir().c_str(), 0755);
  EXPECT_EQ(board.OutputLines().back(),
            "Runtime error 5: create (" + Board::DosDataDir() + "SHORTMSG.DAT)");
  EXPECT_EQ(board.Snapshot(), before);
}
#endif

TEST(WriteShortMessage, RunsAppendInRunOrder) {
  Board board;
  board.AddUser("Sysop", "John Smith").AddUser("Zed", "Ann Lee");
  board.Write();
  // User 1 runs before user 0, so the expected order can only come from the order of the runs, not
  // from the user numbers.
  ASSERT_EQ(board.Run({"[Zed]", "W", "first"}), 0);
  ASSERT_EQ(board.Run({"[Sysop]", "W", "second"}), 0);
  EXPECT_EQ(board.FileIn(board.DataDir(), "SHORTMSG.DAT"),
            Concat({MessageRecord("first", 1), MessageRecord("second", 0)}));
  EXPECT_TRUE(board.ReadUser(0).Has(UserRecord::UserFlags, 18));
  EXPECT_TRUE(board.ReadUser(1).Has(UserRecord::UserFlags, 18));
}

}  // namespace
}  // namespace vext::test
