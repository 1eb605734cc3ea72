// Nodes that leave short messages at the same moment: every message lands once,
// whether SHORTMSG.DAT is there or the first of them creates it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "core/index_record.h"
#include "core/user_record.h"
#include "tests/support/board.h"

namespace vext::test {
namespace {

void EveryProcessLandsExactlyOneRecord(bool fileExists) {
  constexpr int kUsers = 40;
  Board board;
  board.WithShortMessages(fileExists);
  auto handle = [](int n) { return "Node" + std::to_string(100 + n); };
  for (int n = 0; n < kUsers; ++n) board.AddUser(handle(n), "");
  board.Write();  // the add-on directory is now the current one; children inherit it

  const std::string binary = VEXT_BINARY_DIR "/vextril";
  std::vector<std::vector<std::string>> args;
  for (int n = 0; n < kUsers; ++n)
    args.push_back({binary, "[" + handle(n) + "]", "W", "hello from " + std::to_string(n),
                    "NONVERBOSE"});

  // Every child waits at the pipe until all are forked, so they start together.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (auto& a : args) {
    std::vector<char*> argv;
    for (auto& word : a) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) < 0) {
      }
      execv(argv[0], argv.data());
      _exit(127);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  const Bytes file = board.FileIn(board.DataDir(), "SHORTMSG.DAT");
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kUsers) * ShortMessageRecord::kSize);
  std::map<int, int> seen;
  for (int r = 0; r < kUsers; ++r) {
    ShortMessageRecord rec;
    std::copy_n(file.begin() + r * ShortMessageRecord::kSize, ShortMessageRecord::kSize,
                rec.bytes.begin());
    const int user = rec.Get(ShortMessageRecord::ShortMsgUser);
    ++seen[user];
    EXPECT_EQ(rec.Get(ShortMessageRecord::ShortMsgText), "hello from " + std::to_string(user));
  }
  for (int n = 0; n < kUsers; ++n) {
    EXPECT_EQ(seen[n], 1) << n;
    EXPECT_TRUE(board.ReadUser(n).Has(UserRecord::UserFlags, UserRecord::kShortMessageFlag)) << n;
  }
  // No temporary file of a run that lost the race to create is left behind.
  for (const auto& [path, bytes] : board.Snapshot())
    if (path.rfind("RG/DATA/SHORTMSG.", 0) == 0) {
      EXPECT_EQ(path, "RG/DATA/SHORTMSG.DAT");
    }
}

TEST(ShortMessageConcurrency, EveryProcessAppendsExactlyOneRecord) {
  EveryProcessLandsExactlyOneRecord(true);
}

TEST(ShortMessageConcurrency, ProcessesThatFindNoFileAllLand) {
  EveryProcessLandsExactlyOneRecord(false);
}

}  // namespace
}  // namespace vext::test
