// The built vext-spool, run as a sysop's machine runs it: started twice on one folder,
// stopped with SIGTERM while its runs wait or read a pipe, and killed at random
// moments under a stream of requests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/user_record.h"
#include "platform/record_file.h"
#include "tests/e2e/run_program.h"
#include "tests/support/board.h"

namespace vext {
namespace {

namespace fs = std::filesystem;
using test::Board;
using Clock = std::chrono::steady_clock;

const std::string kSpool = VEXT_BINARY_DIR "/vext-spool";

// The service on a board's spool folder, in a process of its own.
class SpoolProcess {
 public:
  SpoolProcess(const Board& board, const fs::path& spool) {
    log_ = spool.parent_path() / "spool.log";
    pid_ = fork();
    if (pid_ == 0) {
      const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
      const int in = open("/dev/null", O_RDONLY);
      if (err < 0 || in < 0 || dup2(err, 2) < 0 || dup2(in, 0) < 0) _exit(125);
      setenv("VEXT_DRIVE_C", board.Root().c_str(), 1);
      execl(kSpool.c_str(), kSpool.c_str(), "--addon", board.AddonDir().c_str(), spool.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Serving once its number is in the lock file, looked for without a pause so that
    // a signal can follow at once (while it still starts).
    const std::string lock = (spool / "vext-spool.lock").string();
    const std::string named = std::to_string(pid_) + "\n";
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(1);
    while (test::ReadFileText(lock) != named && Clock::now() < deadline) {
    }
  }
  ~SpoolProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit status once it has ended within seconds; nullopt otherwise.
  std::optional<int> Ended(int seconds) {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string Log() const { return test::ReadFileText(log_.string()); }

 private:
  pid_t pid_ = -1;
  fs::path log_;
};

fs::path NodeFile(const fs::path& spool, int node, const char* kind) {
  return spool / std::to_string(node) / (std::string("VEXT.") + kind);
}

void Send(const fs::path& spool, int node, const std::string& words) {
  fs::create_directories(spool / std::to_string(node));
  std::string text = "VEXT1\r\n=" + std::to_string(node) + "\r\n";
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t blank = std::min(words.find(' ', at), words.size());
    text += "=" + words.substr(at, blank - at) + "\r\n";
    at = blank + 1;
  }
  test::WriteFileText(NodeFile(spool, node, "NEW").string(), text + "END\r\n");
  fs::rename(NodeFile(spool, node, "NEW"), NodeFile(spool, node, "REQ"));
}

// The answer's exit code once it is there; -1 after 10 s.
int AnswerCode(const fs::path& spool, int node) {
  const std::string end = NodeFile(spool, node, "END").string();
  std::string text;
  for (int i = 0; i < 2000 && (text = test::ReadFileText(end)).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return text.empty() ? -1 : std::stoi(text);
}

struct SpoolBoard {
  Board board;
  fs::path spool;
  SpoolBoard() {
    board.AddUser("Sysop", "John Smith");
    board.Write();
    spool = fs::path(board.Root()) / "SPOOL";
    fs::create_directories(spool);
  }
  std::int32_t Credit() const { return board.ReadUser(0).Get(UserRecord::AmountOfCredit); }
};

TEST(SpoolBinary, ASecondServiceNamesTheFirstAndEnds) {
  SpoolBoard b;
  SpoolProcess first(b.board, b.spool);
  const test::ProgramResult second =
      test::RunProgram(kSpool, {"--addon", b.board.AddonDir(), b.spool.string()}, b.board.Root(),
                       {{"VEXT_DRIVE_C", b.board.Root()}});
  EXPECT_EQ(second.code, 2);
  EXPECT_NE(second.err.find(b.spool.string() + " is served already by vext-spool process " +
                            std::to_string(first.pid())),
            std::string::npos)
      << second.err;
  // The first still serves.
  Send(b.spool, 1, "[Sysop] R 5");
  EXPECT_EQ(AnswerCode(b.spool, 1), 0);
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Ended(5), 0);
  EXPECT_EQ(b.Credit(), 5);
}

// SIGTERM while one node's request is a named pipe and another's run waits for a
// record that a node holds: the service ends within its wait, and the waiting run is
// answered as cut short.
TEST(SpoolBinary, SigtermEndsTheServiceWhateverItsRunsDo) {
  SpoolBoard b;
  std::optional<RecordFile> held = RecordFile::Open(b.board.DataDir() + "/USERS.DAT", UserRecord::kSize);
  held->LockRecords(0);
  SpoolProcess service(b.board, b.spool);
  fs::create_directories(b.spool / "1");
  ASSERT_EQ(mkfifo(NodeFile(b.spool, 1, "REQ").c_str(), 0600), 0);
  Send(b.spool, 2, "[Sysop] R 5");
  EXPECT_EQ(AnswerCode(b.spool, 1), 254);
  for (int i = 0; i < 1000 && !fs::exists(NodeFile(b.spool, 2, "RUN")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const Clock::time_point asked = Clock::now();
  service.Signal(SIGTERM);
  EXPECT_EQ(service.Ended(10), 0) << service.Log();
  EXPECT_LT(Clock::now() - asked, std::chrono::seconds(6));
  EXPECT_EQ(AnswerCode(b.spool, 2), 253);
  EXPECT_NE(test::ReadFileText(NodeFile(b.spool, 2, "TXT").string()).find("may or may not have taken effect"),
            std::string::npos);
  held->Close();
  EXPECT_EQ(b.Credit(), 0);
}

// SIGTERM the moment the lock file names the process, while it is still starting: the
// stop waits for the start, and the service ends as stopped, not killed by the signal.
TEST(SpoolBinary, SigtermWhileItStartsIsAStop) {
  SpoolBoard b;
  for (int round = 0; round < 20; ++round) {
    fs::remove(b.spool / "vext-spool.lock");
    SpoolProcess service(b.board, b.spool);
    service.Signal(SIGTERM);
    EXPECT_EQ(service.Ended(5), 0) << "round " << round << "\n" << service.Log();
  }
}

// Killed at random moments while it serves: every request is answered once, either
// with the tool's code or as cut short, and the credit rose by at least the answered
// runs and at most those and the cut ones: no answer claims that nothing ran when
// something did.
TEST(SpoolBinary, KilledAtRandomMomentsEveryAnswerSaysWhatIsKnown) {
  SpoolBoard b;
  std::mt19937 random(25);
  int done = 0;
  int cut = 0;
  for (int round = 0; round < 30; ++round) {
    {
      SpoolProcess victim(b.board, b.spool);
      Send(b.spool, 1, "[Sysop] R 1");
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      victim.Signal(SIGKILL);
      ASSERT_TRUE(victim.Ended(5).has_value());
    }
    SpoolProcess next(b.board, b.spool);
    const int code = AnswerCode(b.spool, 1);
    ASSERT_TRUE(code == 0 || code == 253) << "round " << round << ": " << code << "\n" << next.Log();
    (code == 0 ? done : cut) += 1;
    next.Signal(SIGTERM);
    ASSERT_EQ(next.Ended(5), 0);
    for (const char* kind : {"RUN", "REQ", "ST0", "ST1", "ST2"})
      EXPECT_FALSE(fs::exists(NodeFile(b.spool, 1, kind))) << round << " " << kind;
    fs::remove(NodeFile(b.spool, 1, "TXT"));
    fs::remove(NodeFile(b.spool, 1, "END"));
  }
  EXPECT_GE(b.Credit(), done);
  EXPECT_LE(b.Credit(), done + cut);
}

}  // namespace
}  // namespace vext
