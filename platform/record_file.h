// Files of fixed-size records, as Turbo Pascal's typed and untyped files give them:
// open, create, seek by record number, read and write whole records or blocks.
// Every failure throws DosError with the DOS error number; names are DOS names and
// pass through HostPath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vext {

class RecordFile {
 public:
  enum class Access { ReadWrite, ReadOnly };

  // Opens an existing file. Throws DosError (2, 3, 5, ...) when it cannot be opened.
  static RecordFile Open(const std::string& dosName, std::size_t recordSize,
                         Access access = Access::ReadWrite);
  // As Open, but an open that fails gives nullopt (and the DOS code in *error).
  static std::optional<RecordFile> TryOpen(const std::string& dosName, std::size_t recordSize,
                                           Access access = Access::ReadWrite,
                                           int* error = nullptr);
  // Creates the file, or truncates an existing one; opened for reading and writing.
  static RecordFile Create(const std::string& dosName, std::size_t recordSize);
  // Creates the file only where no file of that name exists; nullopt when one does.
  static std::optional<RecordFile> CreateNew(const std::string& dosName, std::size_t recordSize);

  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();  // closes silently

  const std::string& name() const { return name_; }
  std::size_t recordSize() const { return recordSize_; }

  // Moves to record n (byte n * recordSize). Seeking past the end is allowed.
  void Seek(std::int64_t recordNumber);
  // Current position in records (rounded down).
  std::int64_t Position() const;
  // True when the position is at or past the end of the file.
  bool Eof() const;
  // Size in bytes and in whole records.
  std::int64_t SizeInBytes() const;
  std::int64_t RecordCount() const;

  // Reads one record at the position and advances. A short read throws DosError 100.
  void Read(void* record);
  // Writes one record at the position and advances (DosError 101 on failure).
  void Write(const void* record);
  // Reads up to count bytes; returns the number read (0 at the end).
  std::size_t ReadBlock(void* buffer, std::size_t count);
  void WriteBlock(const void* buffer, std::size_t count);
  // The operating system's handle, for the other parts of the platform layer.
  int NativeHandle() const { return fd_; }

  // Exclusive advisory lock on the whole file, held until Close.
  void LockExclusive();
  // Exclusive lock on the bytes of records [first, first + count), held until Close.
  // Any other open of the file, in this process or another, that asks for one of these
  // bytes waits (LockRecords) or is refused at once (TryLockRecords gives false). The
  // file must be open for writing.
  void LockRecords(std::int64_t first, std::int64_t count = 1);
  bool TryLockRecords(std::int64_t first, std::int64_t count = 1);
  // Flushes written data to the disk.
  void Sync();
  // Closes; a failing close throws DosError. Closing twice does nothing.
  void Close();

 private:
  RecordFile(int fd, std::string name, std::size_t recordSize);
  bool LockRange(std::int64_t first, std::int64_t count, bool wait);
  int fd_ = -1;
  std::string name_;
  std::size_t recordSize_ = 1;
  std::int64_t offset_ = 0;
};

// Whole-file operations on DOS names; failures throw DosError.
bool FileExists(const std::string& dosName);
void DeleteFile(const std::string& dosName);
// Renames, replacing an existing target in one step; the new name is on the disk when
// it returns (POSIX: the directory is synced; Windows: MOVEFILE_WRITE_THROUGH).
void RenameFile(const std::string& fromDosName, const std::string& toDosName);
// Renames unless the target exists (false then, and nothing changes): the target
// appears in one step, and a file another process put there first is never replaced.
bool RenameFileIfAbsent(const std::string& fromDosName, const std::string& toDosName);

// Replaces dosName by a file made whole under tempName: write fills the temporary,
// which is synced, closed and renamed over dosName. Any failure removes the temporary
// and leaves dosName as it was (or, past the rename, new); the first error is the one
// thrown. write closes what it has open of dosName, which Windows cannot replace open.
void ReplaceThroughTemporary(const std::string& dosName, const std::string& tempName,
                             std::size_t recordSize,
                             const std::function<void(RecordFile& temp)>& write);

}  // namespace vext
