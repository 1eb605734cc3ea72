/*
 * Runs the R and B commands through Board::Run and checks that they add an amount to a user's
 * credit or debit total. The parameterized test compares the board's files before and after the
 * run, so a write to a wrong place shows. The other tests cover the printed line, NONVERBOSE and
 * the limits of SaturatedSum.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tool/commands/commands.h"

namespace vext {
namespace {

using test::Board;
using test::Bytes;

// The first of words is the method letter, and the test also picks the bytes that may change by
// it, so words must not be empty.
struct TotalCase {
  const char* name;
  std::vector<std::string> words;  // after the user name
  std::int32_t credit, debit;      // before
  std::int32_t newCredit, newDebit;
  std::string line;  // the progress line
};

class CreditDebitTest : public ::testing::TestWithParam<TotalCase> {};

TEST_P(CreditDebitTest, ChangesOnlyItsTotal) {
  const TotalCase& c = GetParam();
  Board board;
  board.AddUser("Zed", "Ann Lee", [](UserRecord& u) {
    // A pattern unlike Sysop's, so that data written to the wrong record shows. The fill runs over
    // the handle too, which is why it is set again afterwards.
    for (std::size_t i = 0; i < u.bytes.size(); ++i) u.bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    u.Set(UserRecord::Handle, "Zed");
  });
  board.AddUser("Sysop", "John Smith", [&](UserRecord& u) {
    // Every byte filled, so that a byte written wrongly shows.
    for (std::size_t i = 0; i < u.bytes.size(); ++i) u.bytes[i] = static_cast<std::uint8_t>(i * 31 + 5);
    u.Set(UserRecord::Handle, "Sysop");
    u.Set(UserRecord::RealName, "John Smith");
    u.Set(UserRecord::AmountOfCredit, c.credit);
    u.Set(UserRecord::AmountOfDebit, c.debit);
  });
  board.Write();
  // Taken after Write and before Run, so the differences found below come from the command alone.
  auto before = board.Snapshot();
  const Bytes usersBefore = board.UsersFile();

  std::vector<std::string> words = {"[Sysop]"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  ASSERT_EQ(board.Run(words), 0) << board.Output();

  EXPECT_EQ(board.OutputLines().back(), c.line);
  UserRecord after = board.ReadUser(1);
  EXPECT_EQ(after.Get(UserRecord::AmountOfCredit), c.newCredit);
  EXPECT_EQ(after.Get(UserRecord::AmountOfDebit), c.newDebit);

  // Only the bytes of the changed total differ, and no other file.
  const Bytes usersAfter = board.UsersFile();
  ASSERT_EQ(usersAfter.size(), usersBefore.size());
  // Sysop is the second record and starts at byte 1567. Debit then lies at 3122 to 3125 and credit
  // at 3118 to 3121; a lower-case r takes the credit branch as well.
  const std::size_t start = 1567 + (std::string(c.words[0]) == "B" ? 1555 : 1551);
  for (std::size_t i = 0; i < usersAfter.size(); ++i) {
    if (i < start || i >= start + 4) {
      EXPECT_EQ(usersAfter[i], usersBefore[i]) << "byte " << i;
    }
  }
  auto now = board.Snapshot();
  // USERS.DAT has to differ and was compared above, so it leaves both snapshots before the rest
  // must match.
  now.erase("RG/DATA/USERS.DAT");
  before.erase("RG/DATA/USERS.DAT");
  EXPECT_EQ(now, before);
}

// An amount that is missing, not a number or too large counts as 0: 99999999999 leaves the credit
// at 25 and does not push it to the limit. The progress line puts name and amount together without
// a blank.
INSTANTIATE_TEST_SUITE_P(
    Amounts, CreditDebitTest,
    ::testing::Values(
        TotalCase{"Credit", {"R", "100"}, 25, 9, 125, 9, "Crediting SYSOP100 credits..."},
        TotalCase{"CreditLowerCaseLetter", {"r", "5"}, 0, 0, 5, 0, "Crediting SYSOP5 credits..."},
        TotalCase{"Debit", {"B", "40"}, 25, 9, 25, 49, "Debiting SYSOP40 credits..."},
        TotalCase{"DebitWithoutAmount", {"B"}, 25, 9, 25, 9, "Debiting SYSOP0 credits..."},
        TotalCase{"TextAmountIsZero", {"R", "ten"}, 25, 9, 25, 9, "Crediting SYSOP0 credits..."},
        TotalCase{"TooLargeAmountIsZero", {"R", "99999999999"}, 25, 9, 25, 9,
                  "Crediting SYSOP0 credits..."},
        // Sums hold at the 32-bit limit instead of wrapping to a negative total.
        TotalCase{"CreditSaturates", {"R", "100"}, 2147483600, 0, 2147483647, 0,
                  "Crediting SYSOP100 credits..."},
        TotalCase{"DebitSaturates", {"B", "2147483647"}, 0, 5, 0, 2147483647,
                  "Debiting SYSOP2147483647 credits..."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CreditDebit, NonverbosePrintsNothingBelowTheBanner) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  ASSERT_EQ(board.Run({"[Sysop]", "R", "50", "NONVERBOSE"}), 0);
  EXPECT_TRUE(board.LinesAfterBanner().empty());
  // The total must still change, since NONVERBOSE silences only the output.
  EXPECT_EQ(board.ReadUser(0).Get(UserRecord::AmountOfCredit), 50);
}

// The name is printed in capitals as typed, here the real name, and not replaced by the handle.
TEST(CreditDebit, VerboseLineUsesTheTypedName) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  ASSERT_EQ(board.Run({"[john", "smith]", "R", "50"}), 0);
  EXPECT_EQ(board.OutputLines().back(), "Crediting JOHN SMITH50 credits...");
}

TEST(CreditDebit, SaturatedSumHoldsBothLimits) {
  EXPECT_EQ(SaturatedSum(2147483600, 100), 2147483647);
  // -2147483700 lies below the 32-bit range and is held at -2147483648, which is written as a
  // difference because 2147483648 itself does not fit an int.
  EXPECT_EQ(SaturatedSum(-2147483600, -100), -2147483647 - 1);
  EXPECT_EQ(SaturatedSum(-5, 3), -2);
  EXPECT_EQ(SaturatedSum(2147483647, -1), 2147483646);
}

}  // namespace
}  // namespace vext
