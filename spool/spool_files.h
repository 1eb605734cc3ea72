// What the service does to the spool folder's names that the DOS side, or anyone who
// can write there, may have made into something else than a plain file: a look at a
// name that never follows a link, a read that takes only a plain file and never
// blocks, files made anew where a name may hold a link, and the lock that keeps a
// second service off the folder. POSIX and Windows each have their side.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace vext::spool {

enum class EntryKind { None, File, Directory, Link, Pipe, Device, Other };

struct Entry {
  EntryKind kind = EntryKind::None;
  std::int64_t ageSeconds = 0;  // since its last write
};

// The name itself, a link not followed.
Entry Inspect(const std::filesystem::path& path);

struct PlainFile {
  std::optional<std::string> bytes;  // the whole file, when it is a plain one
  EntryKind kind = EntryKind::None;  // what the name was
  // Why it was not read, otherwise, as the words after the name: "is a directory".
  std::string refusal;
};

// Reads a plain file of at most maxBytes: never through a link, never a pipe or a
// device, never a file with a second name (a hard link may be to a file anywhere).
PlainFile ReadPlainFile(const std::filesystem::path& path, std::size_t maxBytes);

// Creates the file anew, for reading and writing: whatever had the name before (a link
// to a file elsewhere, above all) is removed first, never written through. Null when
// it cannot be made.
std::FILE* CreateNewFile(const std::filesystem::path& path);

// This process's number, as the lock file gives it.
long CurrentProcessId();

// Another service serves the folder.
class FolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The hold of one service on a spool folder: an advisory lock on a file in it (flock on
// POSIX, LockFileEx on Windows), which ends with the object or the process, however it
// ends. The file holds the holder's process number.
class FolderLock {
 public:
  // The lock file's name in the spool folder. It is left there: a lock file removed
  // at the end could be locked anew by one service while another opens a new one.
  static constexpr const char* kFileName = "vext-spool.lock";

  // Throws FolderInUse when another holds the folder, std::runtime_error when the lock
  // cannot be taken at all. Nothing is written before the lock is held.
  explicit FolderLock(const std::filesystem::path& dir);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  std::intptr_t handle_ = -1;  // a file descriptor on POSIX, a handle on Windows
};

}  // namespace vext::spool
