// The tool's run-wide state: one per run, passed by reference, so a whole command
// runs in-process in tests.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "core/host_field.h"
#include "core/host_format.h"
#include "core/language_prompts.h"
#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/prompt_strings.h"
#include "core/setup_record.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "platform/console.h"
#include "platform/record_file.h"
#include "tool/answer_files.h"
#include "tool/code_table.h"

namespace vext {

// The parsed command line.
struct CommandLine {
  std::string UserName;        // as typed between the brackets, upper-cased
  std::int16_t UserNum = -1;   // record number in USERS.DAT
  char MethodChar = ' ';       // upper-cased
  std::array<std::string, 10> MsgStr{};   // option texts, positions 1..10 at [0..9]
  std::array<std::int32_t, 10> MsgNum{};  // option numbers
};

// Points where a test can hold a run, to make two runs overlap at a chosen moment.
struct RunHooks {
  std::function<void()> userLockWait;     // another run holds the user's record
  std::function<void()> beforeUserWrite;  // the record is about to be written
  std::function<void()> shortMessagesMissing;  // W found no SHORTMSG.DAT, creates it
};

// The streams that command P reads and writes for an empty file name: the process's
// own in a direct run; a program that runs the tool in-process may give others.
struct StandardStreams {
  std::FILE* input = stdin;
  std::FILE* output = stdout;
};

// What start-up loads from the board (VEXTDATA.DAT, RENEGADE.DAT, the prompts, the
// profiles): read only for the rest of the run.
struct LoadedBoard {
  SetupRecord setup;
  std::string bbsMainDir;  // BbsMainDir, where RENEGADE.DAT lies
  // The board's generation, found at start-up: the layouts every host field is
  // read and written through.
  const HostFormat* format = &DefaultFormat();
  SystemBuffer system;  // the first format->systemSize bytes are the record
  std::string DataDirectory;
  std::string MiscDirectory;
  PromptStrings prompts;
  // Items 74..129 where the host keeps them in language files (STRING.DAT otherwise).
  std::optional<PromptTexts> languagePrompts;
  // VALIDATE.DAT's whole records, where the profiles are kept there.
  std::string validationFile;
};

struct RunContext;
void ReadCurrentUser(RunContext& ctx);
void WriteCurrentUser(RunContext& ctx);
void ReleaseCurrentUser(RunContext& ctx);

// USERS.DAT, held open with the user's record locked from its reading to the end of
// the run by a command that changes the record. Only the user's reader, writer and
// release (tool/loading.h) reach it: the record is written back in one place.
class UserRecordLock {
 public:
  bool held() const { return file_.has_value(); }

 private:
  friend void ReadCurrentUser(RunContext& ctx);
  friend void WriteCurrentUser(RunContext& ctx);
  friend void ReleaseCurrentUser(RunContext& ctx);
  std::optional<RecordFile> file_;
};

struct RunContext {
 private:
  LoadedBoard board_;  // first: the board's views below refer to it

 public:
  explicit RunContext(Console& out, RunHooks runHooks = {}, StandardStreams standard = {})
      : console(out), hooks(std::move(runHooks)), streams(standard) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  // The output.
  Console& console;
  // The invocation.
  std::vector<std::string> words;  // the DOS command-line words
  // A record number of USERS.DAT given in place of the name word (the caller at a
  // node); -1: the words begin with the bracketed name.
  std::int32_t givenUser = -1;
  int wordCount = 0;               // words, less a trailing NONVERBOSE
  bool Verbose = true;
  CommandLine cmd;

  // The loaded board, read only; start-up (or a test) replaces it whole.
  void LoadBoard(LoadedBoard loaded) { board_ = std::move(loaded); }
  const LoadedBoard& board() const { return board_; }
  const SetupRecord& setup = board_.setup;
  const std::string& bbsMainDir = board_.bbsMainDir;
  const HostFormat* const& format = board_.format;
  const SystemBuffer& system = board_.system;
  const std::string& DataDirectory = board_.DataDirectory;
  const std::string& MiscDirectory = board_.MiscDirectory;
  const PromptStrings& prompts = board_.prompts;
  const std::optional<PromptTexts>& languagePrompts = board_.languagePrompts;
  const std::string& validationFile = board_.validationFile;

  // The current user's record in memory: changed through UserView(), written back by
  // WriteCurrentUser alone, under userLock.
  UserRecord user;  // the first format->user->size bytes are the record
  UserRecordLock userLock;
  bool rereadNoticeGiven = false;
  RunHooks hooks;
  StandardStreams streams;
  LevelRecord level{};  // the level loaded by command C; zeros otherwise

  // The MCI table, read once at the first code met, and its codes by their letters.
  std::optional<std::vector<MciRecord>> mciTable;
  std::optional<CodeTable> codeTable;
  AnswerFiles answerFiles;

  const UserLayout& U() const { return *format->user; }
  const SystemLayout& S() const { return *format->system; }
  RecordView UserView() { return {user.data(), format->user->size}; }
  ConstRecordView UserView() const { return {user.data(), format->user->size}; }
  ConstRecordView SystemView() const { return {system.data(), format->systemSize}; }

  // Prints a progress line when Verbose.
  void Progress(const std::string& line) {
    if (Verbose) console.Line(line);
  }
  // Option k (1..10) as text / as number.
  const std::string& OptionText(int k) const { return cmd.MsgStr[k - 1]; }
  std::int32_t OptionNumber(int k) const { return cmd.MsgNum[k - 1]; }
};

}  // namespace vext
