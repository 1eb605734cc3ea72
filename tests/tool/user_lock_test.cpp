// Two runs for one user that overlap, as on two nodes: the second must wait for the
// first to write, then change the record as the first left it.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/board.h"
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
};

int RunQuietly(const std::vector<std::string>& words, RunHooks hooks) {
  Console console = Console::Capturing();
  return RunVextril(words, console, std::move(hooks));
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

    Overlap overlap;
    RunHooks holdBeforeWrite;
    holdBeforeWrite.beforeUserWrite = [&] {
      overlap.Set(overlap.firstRead);
      overlap.WaitFor([&] { return overlap.secondWaiting || overlap.secondDone; });
    };
    int firstCode = -1, secondCode = -1;
    std::thread first([&] { firstCode = RunQuietly(c.first, holdBeforeWrite); });
    overlap.WaitFor([&] { return overlap.firstRead; });

    RunHooks noteWait;
    noteWait.userLockWait = [&] { overlap.Set(overlap.secondWaiting); };
    std::thread second([&] {
      secondCode = RunQuietly(c.second, noteWait);
      overlap.Set(overlap.secondDone);
    });
    first.join();
    second.join();

    EXPECT_EQ(firstCode, 0);
    EXPECT_EQ(secondCode, 0);
    EXPECT_TRUE(overlap.secondWaiting) << "the second run did not wait for the record";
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

}  // namespace
}  // namespace vext
