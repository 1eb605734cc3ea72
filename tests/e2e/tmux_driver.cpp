#include "tests/e2e/tmux_driver.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace vext::test {
namespace {

// Runs a shell command line; its standard output, and its exit status in *status.
std::string RunCommand(const std::string& line, int* status) {
  std::FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run: " + line);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  int rc = ::pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

}  // namespace

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

bool TmuxSession::Available() {
  int status = -1;
  RunCommand("tmux -V >/dev/null 2>&1", &status);
  return status == 0;
}

TmuxSession::TmuxSession(const std::string& shellCommand, const std::string& dir,
                         const EnvVars& env, int cols, int rows) {
  static std::atomic<int> counter{0};
  socket_ = "vext-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  // The options must hold before the command can end, so they come from a file.
  configFile_ = "/tmp/" + socket_ + ".conf";
  {
    std::ofstream conf(configFile_);
    conf << "set -g remain-on-exit on\n"
            "set -g default-terminal tmux-256color\n"
            "set -g status off\n"
            "set -g escape-time 0\n";
  }
  std::string args = "new-session -d -s main -x " + std::to_string(cols) + " -y " +
                     std::to_string(rows) + " -c " + ShellQuote(dir);
  // The variables go through env(1): tmux's own -e does not reach PATH.
  std::string command = "exec /usr/bin/env";
  for (const auto& [name, value] : env) command += " " + ShellQuote(name + "=" + value);
  // tmux does not always keep a dead pane's exit status: the shell writes it down,
  // whole or not at all (a rename), so a poll never reads half of it.
  statusFile_ = "/tmp/" + socket_ + ".status";
  std::remove(statusFile_.c_str());
  const std::string partial = ShellQuote(statusFile_ + ".part");
  command += " /bin/sh -c " + ShellQuote(shellCommand + "\necho $? > " + partial + " && mv " +
                                         partial + " " + ShellQuote(statusFile_));
  args += " " + ShellQuote(command);
  int status = -1;
  Tmux(args, &status);
  if (status != 0) {
    std::remove(configFile_.c_str());
    throw std::runtime_error("tmux new-session failed");
  }
  std::string info = Tmux("display-message -p -t main '#{pane_pid} #{pane_tty}'");
  std::size_t blank = info.find(' ');
  if (blank != std::string::npos) {
    panePid_ = static_cast<pid_t>(std::atol(info.substr(0, blank).c_str()));
    paneTty_ = info.substr(blank + 1);
    while (!paneTty_.empty() && (paneTty_.back() == '\n' || paneTty_.back() == '\r'))
      paneTty_.pop_back();
  }
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::remove(configFile_.c_str());
  std::remove(statusFile_.c_str());
}

std::string TmuxSession::Tmux(const std::string& args, int* status) {
  return RunCommand("tmux -L " + socket_ + " -f " + ShellQuote(configFile_) + " " + args +
                        " 2>/dev/null",
                    status);
}

void TmuxSession::WaitUntilRead() {
  Pause();  // tmux hands the bytes on to the terminal a moment after send-keys returns
  if (paneTty_.empty()) return;
  int fd = ::open(paneTty_.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDefaultWaitMs);
  int waiting = 0;
  while (::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 &&
         std::chrono::steady_clock::now() < end) {
    if (CommandPid() < 0) break;  // nobody left to read them
    Pause();
  }
  ::close(fd);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  // One key per call, each read by the program before the next is sent, so it sees
  // each as a key of its own (Esc and a letter together would read as Alt+letter).
  for (const auto& key : keys) {
    Tmux("send-keys -t main " + ShellQuote(key));
    WaitUntilRead();
    // The program waits a moment after Esc for a key that would make it Alt+key.
    if (key == "Escape") std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

void TmuxSession::SendKey(const std::string& key, int times) {
  Tmux("send-keys -t main -N " + std::to_string(times) + " " + ShellQuote(key));
  WaitUntilRead();
}

pid_t TmuxSession::CommandPid() {
  // The pane's shell stays around the command (it writes the exit code after it), so
  // the command is the shell's child.
  namespace fs = std::filesystem;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    if (parent == panePid_ && state != 'Z')
      return static_cast<pid_t>(std::atol(name.c_str()));
  }
  return -1;
}

bool TmuxSession::AlternateScreen() {
  return Tmux("display-message -p -t main '#{alternate_on}'").rfind("1", 0) == 0;
}

void TmuxSession::SendText(const std::string& text) {
  Tmux("send-keys -t main -l " + ShellQuote(text));
  WaitUntilRead();
}

void TmuxSession::Resize(int cols, int rows) {
  Tmux("resize-window -t main -x " + std::to_string(cols) + " -y " + std::to_string(rows));
  Pause();
}

std::string TmuxSession::Capture() { return Tmux("capture-pane -p -t main"); }

std::string TmuxSession::CaptureAll() { return Tmux("capture-pane -p -J -S - -t main"); }

bool TmuxSession::WaitFor(const std::string& text, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (Capture().find(text) != std::string::npos) return true;
    Pause();
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::optional<int> TmuxSession::WaitForExit(int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::ifstream in(statusFile_);
    std::string line;
    if (std::getline(in, line) && !line.empty()) return std::atoi(line.c_str());
    Pause();
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

}  // namespace vext::test
