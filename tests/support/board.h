// A temporary BBS for tests: the add-on directory (the current directory while a
// test runs), the host's main, DATA and MISC directories, RENEGADE.DAT, STRING.DAT,
// USERS.DAT, USERS.IDX (a proper tree built from the users' handles and real names),
// SHORTMSG.DAT and the add-on's VEXT*.DAT, from a few lines of test code:
//
//   Board board;
//   board.AddUser("Sysop", "John Smith").AddUser("Zed", "Ann Lee", [](UserRecord& u) {
//     u.Set(UserRecord::AmountOfCredit, 25);
//   });
//   board.Write();          // writes every file and changes into the add-on directory
//   int code = board.Run({"[Sysop]", "R", "100"});
//
// The board's host directories are reached through drive C: mapped with
// VEXT_DRIVE_C, so the host files hold DOS paths such as C:\RG\DATA\.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/index_record.h"
#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/prompt_strings.h"
#include "core/setup_record.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "platform/console.h"

namespace vext::test {

using Bytes = std::vector<std::uint8_t>;

// A directory removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Changes the current directory for its lifetime.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();

 private:
  std::string previous_;
};

Bytes ReadFileBytes(const std::string& path);  // empty when missing
void WriteFileBytes(const std::string& path, const Bytes& bytes);
void WriteFileText(const std::string& path, const std::string& text);
std::string ReadFileText(const std::string& path);
bool PathExists(const std::string& path);

// The bytes of records one after another, as a file of them holds them.
template <typename Record>
Bytes RecordBytes(const std::vector<Record>& records) {
  Bytes out;
  for (const Record& r : records) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return out;
}
// One USERS.IDX entry, for hand-made trees (loops, links past the end).
// An MCI record as the editor writes it.
MciRecord MciEntry(const std::string& letters, std::int16_t item, const std::string& baseName = "");
UserIndexRecord IndexEntry(const std::string& name, std::int16_t userNum, std::int16_t left,
                           std::int16_t right);

// Native paths under the board's root:  root/ADDON (current directory),
// root/RG (main: RENEGADE.DAT), root/RG/DATA, root/RG/MISC.
class Board {
 public:
  Board();
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // The records as they will be written; change them before Write().
  SystemRecord& System() { return system_; }
  PromptStrings& Prompts() { return prompts_; }
  SetupRecord& Setup() { return setup_; }

  // Adds a user (user number = order of adding, from 0) with index entries for the
  // upper-cased handle and real name (an empty real name gets no entry).
  Board& AddUser(const std::string& handle, const std::string& realName,
                 const std::function<void(UserRecord&)>& change = {});
  UserRecord& User(int number) { return users_.at(number); }

  // MCI codes (kept sorted, MciCount set) and levels for the add-on's files.
  Board& AddMci(const std::string& letters, std::int16_t item, const std::string& baseName = "");
  Board& AddLevel(const LevelRecord& level);
  // Whether Write() creates SHORTMSG.DAT (empty); true by default.
  Board& WithShortMessages(bool present);

  // Writes every file (VEXTMCI.DAT and VEXTLEVS.DAT too, empty when nothing was
  // added) and makes the add-on directory the current directory (until the board
  // goes). Can be called again after changes; Run() calls it when it was not called.
  void Write();

  // Runs the tool in-process with these words; returns the exit code. The console
  // output is in Output() afterwards (CP437 text, rows joined by '\n').
  int Run(const std::vector<std::string>& words);
  const std::string& Output() const { return output_; }
  // The same output as cells (character and attribute), row by row.
  const std::vector<std::vector<ConsoleCell>>& OutputRows() const { return rows_; }
  // Output() split at '\n' (a final unfinished row included).
  std::vector<std::string> OutputLines() const;
  // The output below the banner (the 10 banner rows and the empty row dropped).
  std::vector<std::string> LinesAfterBanner() const;

  // Native paths.
  std::string Root() const;
  std::string AddonDir() const;
  std::string MainDir() const;
  std::string DataDir() const;
  std::string MiscDir() const;
  // DOS names of the same directories, each with a trailing backslash.
  static std::string DosMainDir() { return "C:\\RG\\"; }
  static std::string DosDataDir() { return "C:\\RG\\DATA\\"; }
  static std::string DosMiscDir() { return "C:\\RG\\MISC\\"; }

  // Reads back what is on disk now.
  UserRecord ReadUser(int number) const;
  std::vector<UserIndexRecord> ReadIndex() const;
  // Index record number of the entry for name (upper-cased), -1 when none.
  int IndexPositionOf(const std::string& name) const;
  Bytes UsersFile() const;
  Bytes FileIn(const std::string& nativeDir, const std::string& name) const;
  // Every file under the root with its bytes (paths relative to the root): compare
  // a snapshot before and after a run to see exactly what changed.
  std::map<std::string, Bytes> Snapshot() const;
  // The index Write() builds from the users (handle, then real name, user by user).
  std::vector<UserIndexRecord> BuildIndex() const;

 private:
  TempDir root_;
  SystemRecord system_;
  PromptStrings prompts_;
  SetupRecord setup_;
  std::vector<UserRecord> users_;
  std::vector<MciRecord> mcis_;
  std::vector<LevelRecord> levels_;
  bool shortMessages_ = true;
  std::string output_;
  std::vector<std::vector<ConsoleCell>> rows_;
  std::string previousDir_;
  std::string previousDrive_;
  bool hadDrive_ = false;
  bool written_ = false;
};

}  // namespace vext::test
