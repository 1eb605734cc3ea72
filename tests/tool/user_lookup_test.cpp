/*
 * Checks the search for a user number by name in USERS.IDX, a binary tree kept as an array of
 * records that link to each other by position. Most tests write a small hand-made index over the
 * one the board produced, so that step has to come after Board::Write. They then point a bare
 * RunContext at the data directory, without loading any setup, and call FindUserNumber. Damaged
 * links and loops must end in -1 like an ordinary miss, while a missing file is a fatal error.
 */
#include "tool/user_lookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/board.h"
#include "tests/support/loaded_board.h"
#include "tool/fatal_error.h"

namespace vext {
namespace {

using test::Board;
using test::IndexEntry;

struct WalkCase {
  const char* name;
  std::vector<UserIndexRecord> index;
  std::string sought;
  // The user number stored in the entry, not its position in the index; -1 means not found.
  std::int16_t expected;
};

// JONES at the root, ADAMS to its left, SMITH to its right.
std::vector<UserIndexRecord> SmallTree(std::int16_t adamsRight = -1) {
  // The numbers after a name are the user number, then the positions of the left and right child,
  // with -1 for none. A search for BAKER goes left from JONES to ADAMS and then follows
  // adamsRight, so 99, -7 or 0 there tests a link past the end, a negative one or a loop to the
  // root.
  return {IndexEntry("JONES", 7, 1, 2), IndexEntry("ADAMS", 3, -1, adamsRight),
          IndexEntry("SMITH", 5, -1, -1)};
}

class IndexWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(IndexWalkTest, FindsTheUserNumber) {
  const WalkCase& c = GetParam();
  Board board;
  board.Write();
  test::WriteFileBytes(board.DataDir() + "/USERS.IDX", test::RecordBytes(c.index));

  Console console = Console::Capturing();
  RunContext ctx(console);
  test::ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.DataDirectory = Board::DosDataDir(); });
  EXPECT_EQ(FindUserNumber(ctx, c.sought), c.expected);
}

std::vector<UserIndexRecord> DeletedSmith() {
  std::vector<UserIndexRecord> index = SmallTree();
  // The entry is only marked and stays linked, so the search can still pass through it.
  index[2].Set(UserIndexRecord::IdxDeleted, 1);
  return index;
}

// SMITH deleted, and a new SMITH (user 9) hung to its right as the host adds him.
std::vector<UserIndexRecord> ReregisteredSmith() {
  std::vector<UserIndexRecord> index = DeletedSmith();
  // Position 3 is where the push_back below puts the new entry. Its user number is 9, so mixing up
  // position and number would show.
  index[2].Set(UserIndexRecord::IdxRight, 3);
  index.push_back(IndexEntry("SMITH", 9, -1, -1));
  return index;
}

// JONE sorts before JONES, so it goes left to ADAMS, then right to -1. "JONES " with its blank
// sorts after JONES and ends left of SMITH. In SelfLoop, ADAMS goes left from record 0 to record 0
// again, and the search must still stop.
INSTANTIATE_TEST_SUITE_P(
    Trees, IndexWalkTest,
    ::testing::Values(
        WalkCase{"Root", SmallTree(), "JONES", 7},
        WalkCase{"FoundLeft", SmallTree(), "ADAMS", 3},
        WalkCase{"FoundRight", SmallTree(), "SMITH", 5},
        WalkCase{"LowerCaseName", SmallTree(), "smith", 5},
        WalkCase{"NotFoundAtALeaf", SmallTree(), "BAKER", -1},
        WalkCase{"PrefixIsLower", SmallTree(), "JONE", -1},
        WalkCase{"TrailingBlank", SmallTree(), "JONES ", -1},
        WalkCase{"DeletedEntryIsPassedOver", DeletedSmith(), "SMITH", -1},
        WalkCase{"LiveEntryRightOfADeletedOne", ReregisteredSmith(), "SMITH", 9},
        WalkCase{"EmptyIndex", {}, "JONES", -1},
        WalkCase{"ChildPastTheEnd", SmallTree(99), "BAKER", -1},
        WalkCase{"NegativeChild", SmallTree(-7), "BAKER", -1},
        WalkCase{"LoopBackToTheRoot", SmallTree(0), "BAKER", -1},
        WalkCase{"SelfLoop", {IndexEntry("JONES", 7, 0, 0)}, "ADAMS", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IndexWalk, PrintsBothProgressLinesWhenVerbose) {
  Board board;
  board.Write();
  // An index that exists but holds no records is a plain miss, unlike a missing one.
  test::WriteFileBytes(board.DataDir() + "/USERS.IDX", {});
  Console console = Console::Capturing();
  RunContext ctx(console);
  test::ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.DataDirectory = Board::DosDataDir(); });
  EXPECT_EQ(FindUserNumber(ctx, "Bob"), -1);
  EXPECT_EQ(console.Text(),
            "Scanning user index for Bob's user number...\n - Found User Number: -1\n");

  Console quiet = Console::Capturing();
  RunContext quietCtx(quiet);
  test::ChangeLoadedBoard(quietCtx, [&](LoadedBoard& b) { b.DataDirectory = Board::DosDataDir(); });
  quietCtx.Verbose = false;
  FindUserNumber(quietCtx, "Bob");
  EXPECT_EQ(quiet.Text(), "");
}

TEST(IndexWalk, MissingIndexIsFatalError9) {
  Board board;
  board.Write();
  std::remove((board.DataDir() + "/USERS.IDX").c_str());
  Console console = Console::Capturing();
  RunContext ctx(console);
  test::ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.DataDirectory = Board::DosDataDir(); });
  try {
    FindUserNumber(ctx, "JONES");
    // Reached only if nothing was thrown. Catching by hand lets the test look at both the code and
    // the message.
    FAIL() << "no fatal error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), 9);
    EXPECT_EQ(e.message(), "C:\\RG\\DATA\\USERS.IDX not found...");
  }
}

TEST(IndexWalk, FindsEveryNameOfABuiltBoard) {
  Board board;
  board.AddUser("Moondog", "Peter Hall").AddUser("Acid Rain", "Lisa Chen").AddUser("Zed", "");
  board.AddUser("Blue Thunder", "Sam Ortiz");
  board.Write();
  Console console = Console::Capturing();
  RunContext ctx(console);
  test::ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.DataDirectory = Board::DosDataDir(); });
  ctx.Verbose = false;
  // Numbers follow the order of the AddUser calls. Handle and real name lead to the same user, in
  // upper or lower case.
  const std::pair<const char*, int> names[] = {{"Moondog", 0},   {"PETER HALL", 0},
                                               {"acid rain", 1}, {"Lisa Chen", 1},
                                               {"ZED", 2},       {"sam ortiz", 3}};
  for (const auto& [name, number] : names) EXPECT_EQ(FindUserNumber(ctx, name), number) << name;
}

}  // namespace
}  // namespace vext
