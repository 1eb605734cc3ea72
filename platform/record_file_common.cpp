// RecordFile over the platform's calls of native_file.h: record numbers, sizes, whole
// reads and writes, a torn write taken back, the locks by record; and the replace
// through a temporary file.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/fault_injection.h"
#include "platform/native_file.h"
#include "platform/record_file.h"

namespace vext {

namespace {

// Keeps the position as a byte count in offset_ and passes an explicit offset to each native read
// and write. Read and Write go through ReadBlock and WriteBlock to ReadFull and WriteFull, which
// repeat partial transfers until the count is met; offset_ moves only once they return, so an
// exception inside them leaves the position alone. Native failures come back in a native::Failure,
// which Throw turns into a DosError. An fd_ of -1 marks a closed file, on which I/O, seeks, sizes
// and locks throw kDosFileNotOpen.
[[noreturn]] void Throw(const native::Failure& failure, const char* operation,
                        const std::string& name) {
  throw DosError(failure.code, operation + failure.detail, name);
}

// Reads until count bytes or the end of the file; returns the number read.
std::size_t ReadFull(int fd, void* buffer, std::size_t count, std::int64_t offset,
                     const std::string& name) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    // An injected fault leaves its cause in errno, whereas a native failure already carries a DOS
    // code, so the two are thrown differently.
    if (FaultInjected(FaultOp::Read)) throw DosError(DosCodeForReadErrno(errno), "read", name);
    native::Failure failure;
    const std::int64_t n = native::ReadAt(fd, out + done, count - done,
                                          offset + static_cast<std::int64_t>(done), failure);
    if (n < 0) Throw(failure, "read", name);
    // End of file is no error here: the short count goes back, and Read alone turns it into an
    // exception.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// What a write is about to overwrite: the file's size and the old bytes of the span
// that lies inside it, so that a write that stops part-way (a full disk) can be
// taken back instead of leaving a torn record.
struct WriteUndo {
  std::int64_t size = -1;  // unknown (not a regular file): nothing is taken back
  std::string old;
};

// Must run before the first byte is written. In a file of 1000 bytes, a write of 128 at 960 saves
// the 40 old bytes up to the end; at 1000 or beyond it saves none, and undoing is then only a
// matter of length.
WriteUndo PrepareUndo(int fd, std::size_t count, std::int64_t offset) {
  WriteUndo undo;
  const std::int64_t size = native::DiskFileSize(fd);
  if (size < 0) return undo;
  if (offset < size) {
    undo.old.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), size - offset)));
    native::Failure ignored;
    // If the old bytes cannot be read in full, size stays -1 and nothing is taken back: restoring
    // a half-filled buffer would put zeros over good data.
    if (native::ReadAt(fd, undo.old.data(), undo.old.size(), offset, ignored) !=
        static_cast<std::int64_t>(undo.old.size()))
      return undo;
  }
  undo.size = size;
  return undo;
}

// Best effort: the failure being reported is the write's own.
void TakeBack(int fd, const WriteUndo& undo, std::int64_t offset) {
  if (undo.size < 0) return;
  native::Failure ignored;
  if (!undo.old.empty() && native::WriteAt(fd, undo.old.data(), undo.old.size(), offset,
                                           ignored) != static_cast<std::int64_t>(undo.old.size()))
    return;
  // Shortens the file only when the write made it grow. With 1000 bytes and 64 written at 960, the
  // 40 saved bytes go back first, then 1024 is cut to 1000.
  if (native::DiskFileSize(fd) > undo.size) native::Truncate(fd, undo.size);
}

void WriteFull(int fd, const void* buffer, std::size_t count, std::int64_t offset,
               const std::string& name) {
  const auto* in = static_cast<const char*>(buffer);
  const WriteUndo undo = PrepareUndo(fd, count, offset);
  std::size_t done = 0;
  while (done < count) {
    std::size_t want = count - done;
    native::Failure failure;
    std::int64_t n;
    // The hook receives want by address and WriteAt uses it afterwards, so a count lowered there
    // becomes a partial write, which the loop carries on from.
    if (FaultInjected(FaultOp::Write, &want)) {
      n = -1;
      // POSIX reports a write to a descriptor opened read-only as EBADF, hence access denied.
      failure.code = errno == EBADF ? kDosAccessDenied : DosCodeFromErrno(errno);
    } else {
      n = native::WriteAt(fd, in + done, want, offset + static_cast<std::int64_t>(done), failure);
    }
    if (n <= 0) {
      // A write that moves nothing: the disk is full.
      if (n == 0) failure = {kDosDiskWriteError, "", false};
      // When the first write already fails, nothing has moved and there is nothing to undo. This
      // has to come before Throw, which does not return.
      if (done > 0) TakeBack(fd, undo, offset);
      Throw(failure, "write", name);
    }
    done += static_cast<std::size_t>(n);
  }
}

native::OpenMode ModeOf(RecordFile::Access access) {
  return access == RecordFile::Access::ReadOnly ? native::OpenMode::ReadOnly
                                                : native::OpenMode::ReadWrite;
}

}  // namespace

// Takes ownership of fd. A record size of 0 becomes 1, because Seek, Position, RecordCount and
// LockRange divide by it.
RecordFile::RecordFile(int fd, std::string name, std::size_t recordSize)
    : fd_(fd), name_(std::move(name)), recordSize_(recordSize == 0 ? 1 : recordSize) {}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      recordSize_(other.recordSize_),
      offset_(other.offset_) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    // The handle held until now would leak if it were overwritten unclosed.
    if (fd_ >= 0) native::CloseQuietly(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    recordSize_ = other.recordSize_;
    offset_ = other.offset_;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) native::CloseQuietly(fd_);
}

RecordFile RecordFile::Open(const std::string& dosName, std::size_t recordSize, Access access) {
  native::Failure failure;
  const int fd = native::Open(dosName, ModeOf(access), failure);
  if (fd < 0) Throw(failure, "open", dosName);
  return RecordFile(fd, dosName, recordSize);
}

std::optional<RecordFile> RecordFile::TryOpen(const std::string& dosName,
                                              std::size_t recordSize, Access access,
                                              int* error) {
  native::Failure failure;
  const int fd = native::Open(dosName, ModeOf(access), failure);
  if (error != nullptr) *error = fd < 0 ? failure.code : 0;
  if (fd < 0) return std::nullopt;
  return RecordFile(fd, dosName, recordSize);
}

RecordFile RecordFile::Create(const std::string& dosName, std::size_t recordSize) {
  native::Failure failure;
  const int fd = native::Open(dosName, native::OpenMode::CreateTruncate, failure);
  if (fd < 0) Throw(failure, "create", dosName);
  return RecordFile(fd, dosName, recordSize);
}

std::optional<RecordFile> RecordFile::CreateNew(const std::string& dosName,
                                                std::size_t recordSize) {
  native::Failure failure;
  const int fd = native::Open(dosName, native::OpenMode::CreateNew, failure);
  // Only an existing file gives nullopt; any other failure, such as a missing directory, throws.
  if (fd < 0 && failure.exists) return std::nullopt;
  if (fd < 0) Throw(failure, "create", dosName);
  return RecordFile(fd, dosName, recordSize);
}

void RecordFile::Seek(std::int64_t recordNumber) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "seek", name_);
  const auto size = static_cast<std::int64_t>(recordSize_);
  // Dividing the limit avoids overflow in the product below: with records of 128 bytes the highest
  // number allowed is 2^56 - 1. The file itself is not consulted.
  if (recordNumber < 0 || recordNumber > INT64_MAX / size) {
    throw DosError(kDosSeekError, "seek", name_);
  }
  offset_ = recordNumber * size;
}

std::int64_t RecordFile::Position() const {
  // ReadBlock and WriteBlock can stop inside a record: at byte 300 with records of 128 the result
  // is 2.
  return offset_ / static_cast<std::int64_t>(recordSize_);
}

bool RecordFile::Eof() const { return offset_ >= SizeInBytes(); }

std::int64_t RecordFile::SizeInBytes() const {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "size", name_);
  native::Failure failure;
  const std::int64_t size = native::Size(fd_, failure);
  if (size < 0) Throw(failure, "size", name_);
  return size;
}

std::int64_t RecordFile::RecordCount() const {
  // A partial record at the end is not counted: 1000 bytes in records of 128 give 7.
  return SizeInBytes() / static_cast<std::int64_t>(recordSize_);
}

void RecordFile::Read(void* record) {
  const std::int64_t at = offset_;
  if (ReadBlock(record, recordSize_) != recordSize_) {
    // ReadBlock has already advanced over the partial record; going back keeps the position on the
    // record's start. The caller's buffer may still hold the bytes that were read.
    offset_ = at;
    throw DosError(kDosReadPastEnd, "read", name_);
  }
}

void RecordFile::Write(const void* record) { WriteBlock(record, recordSize_); }

std::size_t RecordFile::ReadBlock(void* buffer, std::size_t count) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  const std::size_t n = ReadFull(fd_, buffer, count, offset_, name_);
  offset_ += static_cast<std::int64_t>(n);
  return n;
}

void RecordFile::WriteBlock(const void* buffer, std::size_t count) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "write", name_);
  WriteFull(fd_, buffer, count, offset_, name_);
  offset_ += static_cast<std::int64_t>(count);
}

void RecordFile::LockExclusive() {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "lock", name_);
  native::Failure failure;
  if (!native::LockWhole(fd_, failure)) Throw(failure, "lock", name_);
}

void RecordFile::LockRecords(std::int64_t first, std::int64_t count) {
  LockRange(first, count, true);
}

bool RecordFile::TryLockRecords(std::int64_t first, std::int64_t count) {
  return LockRange(first, count, false);
}

bool RecordFile::LockRange(std::int64_t first, std::int64_t count, bool wait) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "lock", name_);
  const auto size = static_cast<std::int64_t>(recordSize_);
  // Ensures that first + count records still fit in 64 bits as bytes. The count is tested before
  // it is subtracted, so the subtraction cannot overflow either.
  if (first < 0 || count < 1 || first > INT64_MAX / size - count)
    throw DosError(kDosSeekError, "lock", name_);
  native::Failure failure;
  switch (native::LockRange(fd_, first * size, count * size, wait, failure)) {
    case native::LockResult::Locked:
      return true;
    case native::LockResult::Busy:
      return false;
    case native::LockResult::Failed:
      break;
  }
  Throw(failure, "lock", name_);
}

void RecordFile::Sync() {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "flush", name_);
  // An injected EINVAL is a pipe or device, which has nothing to flush.
  if (FaultInjected(FaultOp::Sync)) {
    if (errno != EINVAL) throw DosError(DosCodeFromErrno(errno), "flush", name_);
    return;
  }
  native::Failure failure;
  if (!native::Sync(fd_, failure)) Throw(failure, "flush", name_);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  // fd_ is cleared before the close, so after a failure neither the destructor nor a second Close
  // tries the same number again, which might by then belong to another file.
  const int fd = std::exchange(fd_, -1);
  native::Failure failure;
  if (!native::Close(fd, failure)) Throw(failure, "close", name_);
}

void ReplaceThroughTemporary(const std::string& dosName, const std::string& tempName,
                             std::size_t recordSize,
                             const std::function<void(RecordFile& temp)>& write) {
  // Stands outside the try: if the temporary cannot be created, there is nothing to remove.
  RecordFile temp = RecordFile::Create(tempName, recordSize);
  try {
    write(temp);
    // The order matters: the data must be on disk and the handle closed without error before the
    // rename gives it the real name. write must leave temp open, as Sync throws on a closed file.
    temp.Sync();
    temp.Close();
    RenameFile(tempName, dosName);
  } catch (...) {
    // Whatever fails here would only hide the error that matters.
    try {
      // Does nothing if temp was closed already; otherwise it frees the file, which Windows may
      // refuse to delete while open.
      temp.Close();
    } catch (...) {
    }
    try {
      DeleteFile(tempName);
    } catch (...) {
    }
    // Both inner handlers have finished, so this rethrows the exception that started the cleanup.
    throw;
  }
}

}  // namespace vext
