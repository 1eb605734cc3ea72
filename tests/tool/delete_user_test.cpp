// D: the deleted flag in USERS.DAT and IdxDeleted in the handle's and the real name's
// USERS.IDX entries; nothing else changes, damaged trees end without a hang.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/index_record.h"
#include "core/strings.h"
#include "core/user_record.h"
#include "platform/console.h"
#include "tests/support/board.h"
#include "tests/support/loaded_board.h"
#include "tool/commands/commands.h"
#include "tool/fatal_error.h"
#include "tool/run_context.h"

namespace vext::test {
namespace {

std::vector<std::string> LastLines(const Board& board, std::size_t n) {
  std::vector<std::string> lines = board.OutputLines();
  if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
  return lines;
}

void WriteIndex(const Board& board, const std::vector<UserIndexRecord>& index) {
  WriteFileBytes(board.DataDir() + "/USERS.IDX", RecordBytes(index));
}

TEST(DeleteUser, FlagsRecordAndBothIndexEntries) {
  Board board;
  board.AddUser("Sysop", "John Smith")
      .AddUser("Zed", "Ann Lee", [](UserRecord& u) {
        for (std::size_t i = 100; i < u.bytes.size(); ++i)
          u.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
        u.SetBytes(UserRecord::StatusFlags)[0] = 0x05;  // other status flags stay
        u.SetBytes(UserRecord::StatusFlags)[1] = 0x80;
      })
      .AddUser("Mary", "Mary Jones");
  board.Write();
  // The reserved byte of every entry carries a mark that must survive.
  std::vector<UserIndexRecord> index = board.BuildIndex();
  for (auto& entry : index) entry.bytes[43] = 0x5A;
  WriteIndex(board, index);
  const Bytes usersBefore = board.UsersFile();
  const int zed = board.IndexPositionOf("ZED");
  const int ann = board.IndexPositionOf("ANN LEE");

  ASSERT_EQ(board.Run({"[zed]", "D"}), 0) << board.Output();
  EXPECT_EQ(LastLines(board, 5),
            (std::vector<std::string>{
                "Deleting Zed in USERS.DAT...",
                "Deleting Zed in USERS.IDX",
                " - Found ZED -  UserNum: 1  IDX Num: " + IntToStr(zed) + "... ",
                "Deleting Ann Lee in USERS.IDX",
                " - Found ANN LEE -  UserNum: 1  IDX Num: " + IntToStr(ann) + "... ",
            }));

  Bytes users = board.UsersFile();
  const std::size_t status = UserRecord::kSize + 373;
  EXPECT_EQ(users[status], 0x07);
  EXPECT_EQ(users[status + 1], 0x80);
  users[status] = usersBefore[status];
  EXPECT_EQ(users, usersBefore);

  std::vector<UserIndexRecord> expected = index;
  expected[zed].bytes[44] = 1;
  expected[ann].bytes[44] = 1;
  EXPECT_EQ(board.ReadIndex(), expected);

  // A deleted name names nobody: its record number goes to the next new user.
  const Bytes usersAfter = board.UsersFile();
  EXPECT_EQ(board.Run({"[zed]", "D"}), 3);
  EXPECT_EQ(board.OutputLines().back(), "User does not exist...");
  EXPECT_EQ(board.UsersFile(), usersAfter);
  EXPECT_EQ(board.ReadIndex(), expected);
}

// A user who registered again under a deleted name has the live entry, to the right
// of the deleted one: D marks that one and leaves the old mark alone.
TEST(DeleteUser, PassesOverEntriesMarkedDeleted) {
  Board board;
  board.AddUser("Mary", "").AddUser("Zed", "Ann").AddUser("Zed", "Ann");
  board.Write();
  std::vector<UserIndexRecord> index = {IndexEntry("MARY", 0, 3, 1), IndexEntry("ZED", 1, -1, 2),
                                        IndexEntry("ZED", 2, -1, -1), IndexEntry("ANN", 1, -1, 4),
                                        IndexEntry("ANN", 2, -1, -1)};
  index[1].Set(UserIndexRecord::IdxDeleted, 1);
  index[3].Set(UserIndexRecord::IdxDeleted, 1);
  WriteIndex(board, index);
  const UserRecord oldZed = board.ReadUser(1);
  ASSERT_EQ(board.Run({"[Zed]", "D"}), 0) << board.Output();
  EXPECT_TRUE(board.ReadUser(2).Has(UserRecord::StatusFlags, UserRecord::kDeletedFlag));
  EXPECT_EQ(board.ReadUser(1).bytes, oldZed.bytes);
  index[2].Set(UserIndexRecord::IdxDeleted, 1);
  index[4].Set(UserIndexRecord::IdxDeleted, 1);
  EXPECT_EQ(board.ReadIndex(), index);
}

// Hand-made trees: users are MARY (0) and ZED (1); the handle ZED is always found
// through MARY's right link, so the real name's walk shows the case.
struct TreeCase {
  const char* name;
  std::string realName;
  std::vector<UserIndexRecord> index;
  int exitCode;
  std::string lastLine;
};

class DeleteUserTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(DeleteUserTreeTest, EndsAsGiven) {
  const TreeCase& c = GetParam();
  Board board;
  board.AddUser("Mary", "").AddUser("Zed", c.realName);
  board.Write();
  WriteIndex(board, c.index);

  EXPECT_EQ(board.Run({"[Zed]", "D"}), c.exitCode) << board.Output();
  ASSERT_FALSE(board.OutputLines().empty());
  EXPECT_EQ(board.OutputLines().back(), c.lastLine);
  // The record is flagged before the index is walked.
  EXPECT_TRUE(board.ReadUser(1).Has(UserRecord::StatusFlags, UserRecord::kDeletedFlag));
  EXPECT_EQ(board.ReadIndex()[1].Get(UserIndexRecord::IdxDeleted), 1);
  EXPECT_EQ(board.ReadIndex()[0].Get(UserIndexRecord::IdxDeleted), 0) << "Mary's entry";
}

INSTANTIATE_TEST_SUITE_P(
    Trees, DeleteUserTreeTest,
    ::testing::Values(
        TreeCase{"RealNameWithoutEntry", "Yvonne Bee",
                 {IndexEntry("MARY", 0, -1, 1), IndexEntry("ZED", 1, -1, -1)}, 0,
                 "Could not find YVONNE BEE to delete him..."},
        TreeCase{"EmptyRealName", "", {IndexEntry("MARY", 0, -1, 1), IndexEntry("ZED", 1, -1, -1)},
                 0, "Could not find  to delete him..."},
        // YVONNE: MARY, right to ZED, left back to MARY.
        TreeCase{"LoopEndsAsNotFound", "Yvonne",
                 {IndexEntry("MARY", 0, -1, 1), IndexEntry("ZED", 1, 0, -1)}, 0,
                 "Could not find YVONNE to delete him..."},
        TreeCase{"NegativeLinkIsNone", "Ann",
                 {IndexEntry("MARY", 0, -7, 1), IndexEntry("ZED", 1, -1, -1)}, 0,
                 "Could not find ANN to delete him..."},
        TreeCase{"HandleEqualsRealName", "Zed",
                 {IndexEntry("MARY", 0, -1, 1), IndexEntry("ZED", 1, -1, -1)}, 0,
                 " - Found ZED -  UserNum: 1  IDX Num: 1... "},
        // His real name is the other user's handle: the walk goes on past her entry,
        // which stays, to his own.
        TreeCase{"RealNameIsAnotherUsersHandle", "Mary",
                 {IndexEntry("MARY", 0, -1, 1), IndexEntry("ZED", 1, 2, -1), IndexEntry("MARY", 1, -1, -1)},
                 0, " - Found MARY -  UserNum: 1  IDX Num: 2... "}),
    [](const auto& info) { return std::string(info.param.name); });

// The real name's walk meets a link past the end: the read fails there, and as both
// walks come before any write, USERS.DAT and USERS.IDX stay as they were.
TEST(DeleteUser, LinkPastTheEndIsReadPastEndAndChangesNothing) {
  Board board;
  board.AddUser("Mary", "").AddUser("Zed", "Ann");
  board.Write();
  WriteIndex(board, {IndexEntry("MARY", 0, 5, 1), IndexEntry("ZED", 1, -1, -1)});
  const Bytes users = board.UsersFile();
  const std::vector<UserIndexRecord> index = board.ReadIndex();
  EXPECT_EQ(board.Run({"[Zed]", "D"}), 100);
  EXPECT_NE(board.Output().find("Runtime error 100"), std::string::npos) << board.Output();
  EXPECT_EQ(board.UsersFile(), users);
  EXPECT_EQ(board.ReadIndex(), index);
}

// USERS.IDX gone between the lookup and the deletion: error 9, nothing written.
TEST(DeleteUser, MissingIndexIsFatalBeforeAnythingIsWritten) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  ASSERT_TRUE(std::remove((board.DataDir() + "/USERS.IDX").c_str()) == 0);
  Console console = Console::Capturing();
  RunContext ctx(console);
  ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.DataDirectory = Board::DosDataDir(); });
  ctx.cmd.UserName = "SYSOP";
  ctx.cmd.UserNum = 0;
  ctx.user = board.User(0);
  try {
    DeleteUser(ctx);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), kUsersIdxNotFound);
    EXPECT_EQ(e.message(), Board::DosDataDir() + "USERS.IDX not found...");
  }
  EXPECT_FALSE(board.ReadUser(0).Has(UserRecord::StatusFlags, UserRecord::kDeletedFlag));
}

}  // namespace
}  // namespace vext::test
