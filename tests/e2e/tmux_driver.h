// A program in a real terminal: a detached tmux session of its own server (a unique
// socket, so tests run in parallel), driven by send-keys and read by capture-pane.
//
//   TmuxSession term(ShellQuote(VEXT_BINARY_DIR "/vextcfg"), boardDir, {{"PATH", "/bin"}});
//   ASSERT_TRUE(term.WaitFor("BBS Information"));
//   term.SendKeys({"Enter"});
//   std::optional<int> code = term.WaitForExit();
//
// Every wait polls with a generous limit (the machine may run two sanitizer suites
// at once on two cores), so a test is as fast as the program and never relies on
// its speed. After Escape, wait for what it does before the next key: a letter that
// follows it at once reads as Alt+letter, in this terminal as in any other.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vext::test {

using EnvVars = std::vector<std::pair<std::string, std::string>>;

// Wraps text in single quotes for sh.
std::string ShellQuote(const std::string& text);

class TmuxSession {
 public:
  // True when tmux can be run.
  static bool Available();

  // Runs shellCommand (through sh) in directory dir with env added to the
  // environment, in a window of cols x rows. The pane stays after the command ends,
  // so its last screen and exit code can be read.
  TmuxSession(const std::string& shellCommand, const std::string& dir, const EnvVars& env = {},
              int cols = 80, int rows = 25);
  ~TmuxSession();  // kills the server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Key names as tmux knows them: "Enter", "Escape", "Left", "F1", "BSpace", "C-a".
  void SendKeys(const std::vector<std::string>& keys);
  // One key sent times times in one burst.
  void SendKey(const std::string& key, int times);
  // Characters typed literally.
  void SendText(const std::string& text);
  void Resize(int cols, int rows);

  // The visible pane as UTF-8 text, rows joined by '\n'.
  std::string Capture();
  // The pane's history and screen, wrapped lines joined: what a program printed as it
  // ended, however far it has scrolled.
  std::string CaptureAll();
  // Polls the pane until it shows text; false after timeoutMs.
  bool WaitFor(const std::string& text, int timeoutMs = kDefaultWaitMs);
  // Whether the program has the terminal's alternate screen on (curses has it while
  // it runs; a restored terminal has not).
  bool AlternateScreen();
  // Waits for the command to end; its exit code, or nullopt after timeoutMs. The
  // shell around the command writes the code to a file of its own: tmux does not
  // always keep a dead pane's status.
  std::optional<int> WaitForExit(int timeoutMs = kDefaultWaitMs);
  // The process the shell of the pane runs (the command), or -1 once there is none.
  pid_t CommandPid();

  static constexpr int kDefaultWaitMs = 30000;

 private:
  std::string Tmux(const std::string& args, int* status = nullptr);
  // Returns once the program has read every byte sent to its terminal (bounded).
  void WaitUntilRead();
  std::string socket_;
  std::string configFile_;
  std::string statusFile_;
  std::string paneTty_;
  pid_t panePid_ = -1;
};

}  // namespace vext::test
