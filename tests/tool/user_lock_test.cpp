// Two runs for one user that overlap, as on two nodes: the second must wait for the
// first to write, then change the record as the first left it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/level_record.h"
#include "tests/support/board.h"
#include "tool/command_table.h"
#include "tool/loading.h"
#include "tool/vextril.h"

namespace vext {
namespace {

using test::Board;

// The first run is held just before its write until the second either waits for the
// record or has finished without waiting (the lost update this guards against).
struct Overlap {
  std::mutex m;
  std::condition_variable changed;
  bool firstRead = false, secondWaiting = false, secondDone = false;

  void Set(bool& flag) {
    {
      std::lock_guard<std::mutex> lock(m);
      flag = true;
    }
    changed.notify_all();
  }
  template <typename Ready>
  void WaitFor(Ready ready) {
    std::unique_lock<std::mutex> lock(m);
    changed.wait(lock, ready);
  }
  // The same, giving up after a while: false when ready never came.
  template <typename Ready>
  bool WaitAtMost(Ready ready) {
    std::unique_lock<std::mutex> lock(m);
    return changed.wait_for(lock, std::chrono::seconds(10), ready);
  }
};

// A write without the lock throws; here on a thread of its own, it fails the test
// rather than ending the program.
int RunQuietly(const std::vector<std::string>& words, RunHooks hooks) {
  Console console = Console::Capturing();
  try {
    return RunVextril(words, console, std::move(hooks));
  } catch (const std::exception& e) {
    ADD_FAILURE() << words.at(1) << ": " << e.what();
    return -1;
  }
}

// Runs first, holds it just before it writes the record, and starts second meanwhile;
// second must wait for the record. Both must end normally.
void RunOverlapping(const std::vector<std::string>& firstWords,
                    const std::vector<std::string>& secondWords) {
  Overlap overlap;
  RunHooks holdBeforeWrite;
  holdBeforeWrite.beforeUserWrite = [&] {
    overlap.Set(overlap.firstRead);
    overlap.WaitAtMost([&] { return overlap.secondWaiting || overlap.secondDone; });
  };
  int firstCode = -1, secondCode = -1;
  std::thread first([&] {
    firstCode = RunQuietly(firstWords, holdBeforeWrite);
    overlap.Set(overlap.firstRead);  // a run that never wrote lets the test go on
  });
  overlap.WaitFor([&] { return overlap.firstRead; });

  RunHooks noteWait;
  noteWait.userLockWait = [&] { overlap.Set(overlap.secondWaiting); };
  std::thread second([&] {
    secondCode = RunQuietly(secondWords, noteWait);
    overlap.Set(overlap.secondDone);
  });
  first.join();
  second.join();

  EXPECT_EQ(firstCode, 0);
  EXPECT_EQ(secondCode, 0);
  EXPECT_TRUE(overlap.secondWaiting) << "the second run did not wait for the record";
}

TEST(UserLockTest, OverlappingRunsForOneUserBothLand) {
  struct Case {
    std::vector<std::string> first, second;
    std::int32_t credit, debit;
    std::string city;
  };
  const Case cases[] = {
      {{"[Sysop]", "R", "100"}, {"[Sysop]", "B", "25"}, 100, 25, "Old Town"},
      {{"[Sysop]", "B", "25"}, {"[John", "Smith]", "R", "100"}, 100, 25, "Old Town"},
      {{"[Sysop]", "R", "100"}, {"[Sysop]", "S", "\"Salem\""}, 100, 0, "Salem"},
  };
  for (const Case& c : cases) {
    Board board;
    board.AddUser("Zed", "Ann Lee").AddUser("Sysop", "John Smith", [](UserRecord& u) {
      u.Set(UserRecord::CityState, "Old Town");
    });
    board.Write();
    RunOverlapping(c.first, c.second);
    const UserRecord user = board.ReadUser(1);
    EXPECT_EQ(user.Get(UserRecord::AmountOfCredit), c.credit) << c.second[1];
    EXPECT_EQ(user.Get(UserRecord::AmountOfDebit), c.debit) << c.second[1];
    EXPECT_EQ(user.Get(UserRecord::CityState), c.city) << c.second[1];
  }
}

// A run that only reads the record (P, M, T) takes no lock: it neither waits for a
// run that holds the record nor holds up another.
TEST(UserLockTest, ReadingRunsDoNotWait) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  Overlap overlap;
  RunHooks holdBeforeWrite;
  holdBeforeWrite.beforeUserWrite = [&] {
    overlap.Set(overlap.firstRead);
    overlap.WaitFor([&] { return overlap.secondDone; });
  };
  std::thread first([&] { RunQuietly({"[Sysop]", "R", "5"}, holdBeforeWrite); });
  overlap.WaitFor([&] { return overlap.firstRead; });
  RunHooks noteWait;
  noteWait.userLockWait = [&] {  // a wrong wait: let the first run go rather than hang
    overlap.Set(overlap.secondWaiting);
    overlap.Set(overlap.secondDone);
  };
  for (const char* method : {"M", "T"}) {
    EXPECT_EQ(RunQuietly({"[Sysop]", method}, noteWait), 0);
  }
  overlap.Set(overlap.secondDone);
  first.join();
  EXPECT_FALSE(overlap.secondWaiting);
  EXPECT_EQ(board.ReadUser(0).Get(UserRecord::AmountOfCredit), 5);
}

// The record is never written back unlocked: a command without the lock fails at once.
TEST(UserLockTest, WritingTheUserWithoutTheLockFailsLoudly) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  board.Write();
  const test::Bytes before = board.UsersFile();
  Console console = Console::Capturing();
  RunContext ctx(console);
  ctx.words = {"[Sysop]", "P"};
  LoadSetupAndHostData(ctx);
  ctx.cmd.UserNum = 0;
  ctx.cmd.MethodChar = 'P';
  ReadCurrentUser(ctx);
  EXPECT_THROW(WriteCurrentUser(ctx), std::logic_error);
  EXPECT_EQ(board.UsersFile(), before);
}

// Every command that changes the user, held just before its write while a second run
// debits the same user: the second must wait for the record, and both changes land.
TEST(UserLockTest, EveryCommandThatChangesTheUserHoldsTheLock) {
  struct Case {
    std::vector<std::string> words;
    std::function<bool(const UserRecord&)> changed;  // the first run's change
  };
  const std::map<char, Case> cases = {
      {'B', {{"[Sysop]", "B", "25"},
             [](const UserRecord& u) { return u.Get(UserRecord::AmountOfDebit) == 25 + 7; }}},
      {'C', {{"[Sysop]", "C", "1", "\"Salem\""},
             [](const UserRecord& u) { return u.Get(UserRecord::CityState) == "Salem"; }}},
      {'D', {{"[Sysop]", "D"},
             [](const UserRecord& u) {
               return u.Has(UserRecord::StatusFlags, UserRecord::kDeletedFlag);
             }}},
      {'F', {{"[Sysop]", "F", "2", "\"Blue\""},
             [](const UserRecord& u) { return u.Get(UserRecord::UserDefinedString2) == "Blue"; }}},
      {'N', {{"[Sysop]", "N", "\"Trusted\""},
             [](const UserRecord& u) { return u.Get(UserRecord::SysOpNote) == "Trusted"; }}},
      {'R', {{"[Sysop]", "R", "100"},
             [](const UserRecord& u) { return u.Get(UserRecord::AmountOfCredit) == 100; }}},
      {'S', {{"[Sysop]", "S", "\"Salem\""},
             [](const UserRecord& u) { return u.Get(UserRecord::CityState) == "Salem"; }}},
      {'V', {{"[Sysop]", "V", "A"},
             [](const UserRecord& u) { return u.Get(UserRecord::SecurityLevel) == 77; }}},
      {'W', {{"[Sysop]", "W", "\"Hi there\""},
             [](const UserRecord& u) {
               return u.Has(UserRecord::UserFlags, UserRecord::kShortMessageFlag);
             }}},
  };
  for (const Command& command : Commands()) {
    if (command.changesUser) {
      EXPECT_EQ(cases.count(command.methodChar), 1u) << command.methodChar << " has no case";
    }
  }
  for (const auto& [letter, c] : cases) {
    SCOPED_TRACE(letter);

    Board board;
    board.AddUser("Sysop", "John Smith", [](UserRecord& u) {
      u.Set(UserRecord::CityState, "Old Town");
    });
    ValidationProfile a = board.System().Profile(0);
    a.Set(ValidationProfile::NewSL, std::uint8_t{77});
    board.System().SetProfile(0, a);
    LevelRecord level;
    DefaultLevelRecord(level);
    board.AddLevel(level);
    board.Write();
    RunOverlapping(c.words, {"[Sysop]", "B", "7"});
    const UserRecord user = board.ReadUser(0);
    EXPECT_TRUE(c.changed(user)) << "the first run's change was lost";
    EXPECT_EQ(user.Get(UserRecord::AmountOfDebit), c.words[1] == "B" ? 25 + 7 : 7);
  }
}

}  // namespace
}  // namespace vext
