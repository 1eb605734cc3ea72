// F, N and S: the one field named changes, cut to its width; every other byte of
// USERS.DAT stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/user_record.h"
#include "tests/support/board.h"

namespace vext::test {
namespace {

// Every byte gets a value of its own, so a stray write anywhere shows.
void Scramble(UserRecord& u) {
  // Both names are read before the loop wipes the record and set again after it, because the tests
  // address a user by handle and a scrambled one could not be matched.
  const std::string handle = u.Get(UserRecord::Handle);
  const std::string real = u.Get(UserRecord::RealName);
  // 37 is odd, so the low byte runs through all 256 values before one comes back: byte 0 gets 11,
  // byte 1 gets 48, byte 7 gets 270 - 256 = 14.
  for (std::size_t i = 0; i < u.bytes.size(); ++i) u.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  u.Set(UserRecord::Handle, handle);
  u.Set(UserRecord::RealName, real);
}

// Offsets of the bytes that differ outside the field [offset, offset + capacity].
std::vector<std::size_t> ChangedOutside(const Bytes& before, const Bytes& after, TextField field) {
  std::vector<std::size_t> changed;
  // The upper bound is included because the byte at the offset holds the length and the characters
  // follow it: a field at 100 with capacity 30 fills bytes 100 to 130.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i] != after[i] && (i < field.offset || i > field.offset + field.capacity))
      changed.push_back(i);
  // The loop stops at the shorter image, so a file that grew or shrank adds one more offset and
  // cannot pass as unchanged.
  if (before.size() != after.size()) changed.push_back(after.size());
  return changed;
}

struct ReplaceCase {
  // Becomes the suffix of the test name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<std::string> words;  // after the user name
  TextField field;
  std::string expected;
  std::string progress;
};

class ReplaceFieldTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceFieldTest, WritesOnlyTheNamedField) {
  const ReplaceCase& c = GetParam();
  Board board;
  board.AddUser("Sysop", "John Smith", Scramble);
  // Zed's text fields start with known text, so the cases that expect an empty string show that
  // the field was really cleared. The target is the second record, which also exposes a write
  // placed at the wrong record.
  board.AddUser("Zed", "Ann Lee", [&](UserRecord& u) {
    Scramble(u);
    for (TextField f : {UserRecord::CityState, UserRecord::UserDefinedString1,
                        UserRecord::UserDefinedString2, UserRecord::UserDefinedString3,
                        UserRecord::SysOpNote})
      u.Set(f, "old text");
  });
  board.Write();
  const Bytes before = board.UsersFile();

  // The lower-case name must still find Zed; the progress line then shows the name in capitals.
  std::vector<std::string> words{"[zed]"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  ASSERT_EQ(board.Run(words), 0) << board.Output();

  const Bytes after = board.UsersFile();
  EXPECT_EQ(board.ReadUser(1).Get(c.field), c.expected);
  // The second user's record lies at 1567; the first stays whole.
  const TextField field{static_cast<std::uint16_t>(UserRecord::kSize + c.field.offset),
                        c.field.capacity};
  // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
  // offsets that changed.
  EXPECT_EQ(ChangedOutside(before, after, field), std::vector<std::size_t>{});
  ASSERT_FALSE(board.OutputLines().empty());
  EXPECT_EQ(board.OutputLines().back(), c.progress);
}

const std::string k50 = "ABCDEFGHIJabcdefghijKLMNOPQRSTklmnopqrstUVWXYZuvwx";

// Words inside quotes are joined again with blanks, so three words give Likes ANSI art. A bare
// 90210 counts as a number and leaves the text empty, while the quoted one is stored as text. k50
// has 50 characters, of which the Sysop note keeps 35 and the city field 30.
INSTANTIATE_TEST_SUITE_P(
    Commands, ReplaceFieldTest,
    ::testing::Values(
        ReplaceCase{"F1", {"F", "1", "red"}, UserRecord::UserDefinedString1, "red",
                    "Replacing ZED's User-defined String #1..."},
        ReplaceCase{"F2", {"f", "2", "blue"}, UserRecord::UserDefinedString2, "blue",
                    "Replacing ZED's User-defined String #2..."},
        ReplaceCase{"F3Quoted", {"F", "3", "\"Likes", "ANSI", "art\""},
                    UserRecord::UserDefinedString3, "Likes ANSI art",
                    "Replacing ZED's User-defined String #3..."},
        ReplaceCase{"FCodeNotExpanded", {"F", "1", "&AB"}, UserRecord::UserDefinedString1, "&AB",
                    "Replacing ZED's User-defined String #1..."},
        ReplaceCase{"FNoText", {"F", "2"}, UserRecord::UserDefinedString2, "",
                    "Replacing ZED's User-defined String #2..."},
        ReplaceCase{"NCutTo35", {"N", "\"" + k50 + "\""}, UserRecord::SysOpNote, k50.substr(0, 35),
                    "Replacing ZED's Sysop Note..."},
        ReplaceCase{"NNoOption", {"N"}, UserRecord::SysOpNote, "", "Replacing ZED's Sysop Note..."},
        ReplaceCase{"SNumberIsNoText", {"S", "90210"}, UserRecord::CityState, "",
                    "Replacing ZED's City/State String..."},
        ReplaceCase{"SQuotedNumber", {"S", "\"90210\""}, UserRecord::CityState, "90210",
                    "Replacing ZED's City/State String..."},
        ReplaceCase{"SCutTo30", {"S", k50}, UserRecord::CityState, k50.substr(0, 30),
                    "Replacing ZED's City/State String..."}),
    [](const auto& info) { return std::string(info.param.name); });

// A string number outside 1..3 (missing, a text, or one that a byte would wrap to 1)
// is a malformed line: error 1 and nothing written.
TEST(ReplaceUserDefinedString, BadStringNumberIsInvalidParameters) {
  const std::vector<std::vector<std::string>> lines = {
      {"F"}, {"F", "0", "x"}, {"F", "4", "x"}, {"F", "257", "x"}, {"F", "two", "x"}};
  // Each line gets a fresh board, so the output or file of one case cannot satisfy the next.
  for (const auto& tail : lines) {
    Board board;
    board.AddUser("Sysop", "John Smith", Scramble);
    board.Write();
    const Bytes before = board.UsersFile();
    std::vector<std::string> words{"[Sysop]"};
    words.insert(words.end(), tail.begin(), tail.end());
    EXPECT_EQ(board.Run(words), 1) << tail.size();
    EXPECT_EQ(board.UsersFile(), before);
    ASSERT_FALSE(board.OutputLines().empty());
    EXPECT_EQ(board.OutputLines().back(), "Invalid parameters...");
  }
}

}  // namespace
}  // namespace vext::test
