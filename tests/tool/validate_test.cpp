// V: security levels, AR flags, user flags (10-19 kept in copy mode), credit bonus
// and start menu from the profile; every other byte of the record as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/system_record.h"
#include "core/user_record.h"
#include "tests/support/board.h"

namespace vext::test {
namespace {

void Scramble(UserRecord& u) {
  // The fill below overwrites the whole record, names included. They are saved and put back so
  // that the run can still find the user by name.
  const std::string handle = u.Get(UserRecord::Handle);
  const std::string real = u.Get(UserRecord::RealName);
  for (std::size_t i = 0; i < u.bytes.size(); ++i) u.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  u.Set(UserRecord::Handle, handle);
  u.Set(UserRecord::RealName, real);
}

using Flags3 = std::array<std::uint8_t, 3>;
using Flags4 = std::array<std::uint8_t, 4>;

// No bounds check: n must not exceed the width of the set, which is 4 bytes for AR flags and 3 for
// user flags.
void PutBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

// Returns a copy as an array, so that EXPECT_EQ compares contents and not pointers. N has to match
// the width of the field.
template <std::size_t N>
std::array<std::uint8_t, N> SetOf(const UserRecord& u, SetField f) {
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = u.SetBytes(f)[i];
  return out;
}

struct ValidateCase {
  const char* name;
  // The word after V; its first letter picks the profile, in either case.
  std::string option;
  // Profile B
  bool addAr;
  Flags4 newAr;
  bool addFlags;
  // Flag n is bit n % 8 of byte n / 8: flag 21 is bit 5 of byte 2, so 0x20, and together with flag
  // 18 (0x04) it gives 0x24.
  Flags3 newFlags;
  std::int16_t creditBonus;
  // The user before
  Flags4 ar;
  Flags3 flags;
  std::int32_t credit;
  // The user after
  Flags4 expectAr;
  Flags3 expectFlags;
  std::int32_t expectCredit;
};

// Letter sets: A = 02 in byte 0, B = 04, C = 08. User flags {3,12,18,21} = 08 10 24.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

class ValidateTest : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateTest, AppliesProfileB) {
  const ValidateCase& c = GetParam();
  Board board;
  // All 26 profiles get different levels and menus, so using the wrong one is noticed: B is k = 1
  // and gives 11, 101 and MENUB, while A would give 10, 100 and MENUA.
  for (int k = 0; k < 26; ++k) {
    ValidationProfile p = board.System().Profile(k);
    p.Set(ValidationProfile::NewSL, static_cast<std::uint8_t>(10 + k));
    p.Set(ValidationProfile::NewDSL, static_cast<std::uint8_t>(100 + k));
    p.Set(ValidationProfile::UserStartMenu, "MENU" + std::string(1, static_cast<char>('A' + k)));
    p.Set(ValidationProfile::NewCredits, 777);  // not V's business
    // The other profiles carry a bonus of 9, so a bonus taken from one of them gives the wrong
    // credit.
    p.Set(ValidationProfile::CreditBonus, k == 1 ? c.creditBonus : std::int16_t{9});
    if (k == 1) {
      p.Set(ValidationProfile::AddArFlags, c.addAr);
      p.Set(ValidationProfile::AddUserFlags, c.addFlags);
      PutBytes(p.SetBytes(ValidationProfile::NewArFlags), c.newAr.data(), 4);
      PutBytes(p.SetBytes(ValidationProfile::NewUserFlags), c.newFlags.data(), 3);
    }
    board.System().SetProfile(k, p);
  }
  // User 0 is a bystander whose record must come through unchanged; the run is for user 1.
  board.AddUser("Sysop", "John Smith", Scramble);
  board.AddUser("Zed", "Ann Lee", [&](UserRecord& u) {
    // Has to come first, since it fills the flag and credit bytes that the next lines set.
    Scramble(u);
    PutBytes(u.SetBytes(UserRecord::ArFlags), c.ar.data(), 4);
    PutBytes(u.SetBytes(UserRecord::UserFlags), c.flags.data(), 3);
    u.Set(UserRecord::AmountOfCredit, c.credit);
  });
  board.Write();
  const Bytes before = board.UsersFile();

  ASSERT_EQ(board.Run({"[Zed]", "V", c.option}), 0) << board.Output();

  const UserRecord user = board.ReadUser(1);
  EXPECT_EQ(user.Get(UserRecord::SecurityLevel), 11);
  EXPECT_EQ(user.Get(UserRecord::DLSecurityLevel), 101);
  EXPECT_EQ(user.Get(UserRecord::StartMenu), "MENUB");
  EXPECT_EQ(SetOf<4>(user, UserRecord::ArFlags), c.expectAr);
  EXPECT_EQ(SetOf<3>(user, UserRecord::UserFlags), c.expectFlags);
  EXPECT_EQ(user.Get(UserRecord::AmountOfCredit), c.expectCredit);

  // Start menu 352-360, user flags 370-372, AR flags 375-378, levels 451-452,
  // credit 1551-1554: nothing else may change, in either record.
  const Bytes after = board.UsersFile();
  // The loop below indexes both images by the size of the second, so a difference in size must end
  // the test here.
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // Offset within user 1's record. Bytes of user 0 get 9999, which lies in none of the ranges
    // below, so any change there counts as unwanted.
    const std::size_t at = i >= UserRecord::kSize ? i - UserRecord::kSize : 9999;
    const bool named = (at >= 352 && at <= 360) || (at >= 370 && at <= 372) ||
                       (at >= 375 && at <= 378) || at == 451 || at == 452 ||
                       (at >= 1551 && at <= 1554);
    if (before[i] != after[i] && !named) changed.push_back(i);
  }
  // Collecting the offsets makes a failure list the bytes that changed, not just that some did.
  EXPECT_EQ(changed, std::vector<std::size_t>{});
  ASSERT_FALSE(board.OutputLines().empty());
  // The name appears as ZED although the user was added as Zed, and the letter as a capital B even
  // for the option "b".
  EXPECT_EQ(board.OutputLines().back(), "Validating ZED to subscription B...");
}

// When copying, flags 10 to 19 are kept through the masks FC in byte 1 and 0F in byte 2. A user
// with 24 in byte 2 thus keeps 04 and loses flag 21, and a full profile over an empty user gives
// FF 03 F0. When adding, 06 and 08 join to 0E. The bonus may take credit below zero (30 - 50 =
// -20), but stops at the 32-bit limits: kMax - 10 plus 100 stays at kMax.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ValidateTest,
    ::testing::Values(
        // Copy mode: the profile's {3} decides 0-9 and 20-23; 12 and 18 stay, 21 goes.
        ValidateCase{"CopyKeepsFlags10To19", "B", false, {0x08, 0, 0, 0}, false, {0x08, 0, 0}, 25,
                     {0x06, 0, 0, 0}, {0x08, 0x10, 0x24}, 100,
                     {0x08, 0, 0, 0}, {0x08, 0x10, 0x04}, 125},
        ValidateCase{"CopyEmptyProfileOverFullUser", "B", false, {0, 0, 0, 0}, false, {0, 0, 0}, 0,
                     {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, 0,
                     {0, 0, 0, 0}, {0x00, 0xFC, 0x0F}, 0},
        ValidateCase{"CopyFullProfileOverEmptyUser", "B", false, {0xFF, 0xFF, 0xFF, 0xFF}, false,
                     {0xFF, 0xFF, 0xFF}, 0, {0, 0, 0, 0}, {0, 0, 0}, 0,
                     {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0x03, 0xF0}, 0},
        ValidateCase{"AddIsUnion", "B", true, {0x08, 0, 0, 0}, true, {0x20, 0, 0x80}, 0,
                     {0x06, 0, 0, 0}, {0x08, 0x10, 0x24}, 5,
                     {0x0E, 0, 0, 0}, {0x28, 0x10, 0xA4}, 5},
        ValidateCase{"AddEmptyLeavesFlags", "B", true, {0, 0, 0, 0}, true, {0, 0, 0}, 0,
                     {0x06, 0, 0, 0x01}, {0x08, 0x10, 0x24}, 5,
                     {0x06, 0, 0, 0x01}, {0x08, 0x10, 0x24}, 5},
        ValidateCase{"LowerCaseLetter", "b", false, {0x02, 0, 0, 0}, false, {0, 0, 0}, 0,
                     {0, 0, 0, 0}, {0, 0, 0}, 0,
                     {0x02, 0, 0, 0}, {0, 0, 0}, 0},
        ValidateCase{"OnlyFirstCharacter", "Bravo", false, {0x02, 0, 0, 0}, false, {0, 0, 0}, 0,
                     {0, 0, 0, 0}, {0, 0, 0}, 0,
                     {0x02, 0, 0, 0}, {0, 0, 0}, 0},
        ValidateCase{"NegativeBonus", "B", true, {0, 0, 0, 0}, true, {0, 0, 0}, -50,
                     {0, 0, 0, 0}, {0, 0, 0}, 30, {0, 0, 0, 0}, {0, 0, 0}, -20},
        ValidateCase{"BonusSaturatesHigh", "B", true, {0, 0, 0, 0}, true, {0, 0, 0}, 100,
                     {0, 0, 0, 0}, {0, 0, 0}, kMax - 10, {0, 0, 0, 0}, {0, 0, 0}, kMax},
        ValidateCase{"BonusSaturatesLow", "B", true, {0, 0, 0, 0}, true, {0, 0, 0}, -100,
                     {0, 0, 0, 0}, {0, 0, 0}, kMin + 10, {0, 0, 0, 0}, {0, 0, 0}, kMin}),
    [](const auto& info) { return std::string(info.param.name); });

// Anything but a letter in front: error 1, nothing written.
TEST(ValidateUser, OptionWithoutLetterIsInvalidParameters) {
  // No option, a digit, a letter that is not in front, an empty quoted text and a bracket. The
  // letter must be the very first character, so "#A" and "[A" are refused too.
  const std::vector<std::vector<std::string>> lines = {
      {"V"}, {"V", "1"}, {"V", "#A"}, {"V", "\"\""}, {"V", "[A"}};
  for (const auto& tail : lines) {
    Board board;
    board.AddUser("Sysop", "John Smith", Scramble);
    board.Write();
    const Bytes before = board.UsersFile();
    std::vector<std::string> words{"[Sysop]"};
    words.insert(words.end(), tail.begin(), tail.end());
    // The label shows the failing option; the first line has none, hence the test of the size.
    EXPECT_EQ(board.Run(words), 1) << (tail.size() > 1 ? tail[1] : "");
    EXPECT_EQ(board.UsersFile(), before);
    ASSERT_FALSE(board.OutputLines().empty());
    EXPECT_EQ(board.OutputLines().back(), "Invalid parameters...");
  }
}

// Validating twice in add mode: the flags as after the first run, the bonus twice.
TEST(ValidateUser, TwiceInAddModeAddsBonusTwice) {
  Board board;
  // Profile 0 belongs to letter A.
  ValidationProfile p = board.System().Profile(0);
  p.Set(ValidationProfile::AddArFlags, true);
  p.Set(ValidationProfile::AddUserFlags, true);
  p.Put(ValidationProfile::NewArFlags, 'D', true);
  p.Put(ValidationProfile::NewUserFlags, 7, true);
  p.Set(ValidationProfile::CreditBonus, 40);
  board.System().SetProfile(0, p);
  board.AddUser("Sysop", "John Smith", [](UserRecord& u) { u.Set(UserRecord::AmountOfCredit, 1); });
  board.Write();
  ASSERT_EQ(board.Run({"[Sysop]", "V", "A", "NONVERBOSE"}), 0);
  // Read between the two runs, as the base for judging what the second one changed.
  const UserRecord once = board.ReadUser(0);
  ASSERT_EQ(board.Run({"[Sysop]", "V", "A", "NONVERBOSE"}), 0);
  const UserRecord twice = board.ReadUser(0);
  EXPECT_TRUE(twice.Has(UserRecord::ArFlags, 'D'));
  EXPECT_TRUE(twice.Has(UserRecord::UserFlags, 7));
  // 1 to start with, plus 40 from each run.
  EXPECT_EQ(twice.Get(UserRecord::AmountOfCredit), 81);
  // The record after the first run with only the credit replaced. Comparing whole records shows
  // that adding the same flags again changes nothing, and neither does any other field move.
  UserRecord expected = once;
  expected.Set(UserRecord::AmountOfCredit, 81);
  EXPECT_EQ(twice, expected);
}

}  // namespace
}  // namespace vext::test
