#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace vext {

namespace {

[[noreturn]] void ThrowErrno(int err, const char* operation, const std::string& name) {
  throw DosError(DosCodeFromErrno(err), operation, name);
}

// Opens dosName; the fd, or -1 with the DOS code in *code.
int OpenFd(const std::string& dosName, RecordFile::Access access, int* code) {
  const int flags = (access == RecordFile::Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  const std::string path = HostPath(dosName);
  const int fd = FaultInjected(FaultOp::Open) ? -1 : ::open(path.c_str(), flags);
  if (fd < 0) {
    *code = DosCodeForPath(errno, path);
    return -1;
  }
  if (access == RecordFile::Access::ReadOnly) {
    // O_RDONLY opens a directory; DOS refuses that.
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      *code = kDosAccessDenied;
      return -1;
    }
  }
  return fd;
}

// Reads until count bytes or the end of the file; returns the number read.
std::size_t PreadFull(int fd, void* buffer, std::size_t count, std::int64_t offset,
                      const std::string& name) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = FaultInjected(FaultOp::Read)
                          ? -1
                          : ::pread(fd, out + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw DosError(DosCodeForReadErrno(errno), "read", name);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// What a write is about to overwrite: the file's size and the old bytes of the span
// that lies inside it, so that a write that stops part-way (a full disk) can be
// taken back instead of leaving a torn record.
struct WriteUndo {
  off_t size = -1;  // unknown (not a regular file): nothing is taken back
  std::string old;
};

WriteUndo PrepareUndo(int fd, std::size_t count, std::int64_t offset) {
  WriteUndo undo;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return undo;
  if (offset < st.st_size) {
    undo.old.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), st.st_size - offset)));
    if (::pread(fd, undo.old.data(), undo.old.size(), offset) !=
        static_cast<ssize_t>(undo.old.size()))
      return undo;
  }
  undo.size = st.st_size;
  return undo;
}

// Best effort: the failure being reported is the write's own.
void TakeBack(int fd, const WriteUndo& undo, std::int64_t offset) {
  if (undo.size < 0) return;
  if (!undo.old.empty() && ::pwrite(fd, undo.old.data(), undo.old.size(), offset) !=
                               static_cast<ssize_t>(undo.old.size()))
    return;
  struct stat st;
  if (::fstat(fd, &st) == 0 && st.st_size > undo.size) {
    [[maybe_unused]] const int ignored = ::ftruncate(fd, undo.size);
  }
}

void PwriteFull(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                const std::string& name) {
  const auto* in = static_cast<const char*>(buffer);
  const WriteUndo undo = PrepareUndo(fd, count, offset);
  std::size_t done = 0;
  while (done < count) {
    std::size_t want = count - done;
    const ssize_t n = FaultInjected(FaultOp::Write, &want)
                          ? -1
                          : ::pwrite(fd, in + done, want, offset + static_cast<off_t>(done));
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      if (n < 0 && err == EINTR) continue;
      if (done > 0) TakeBack(fd, undo, offset);
      // The descriptor is open, so EBADF means it was opened for reading only.
      if (err == EBADF) throw DosError(kDosAccessDenied, "write", name);
      ThrowErrno(err, "write", name);
    }
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

RecordFile RecordFile::Open(const std::string& dosName, std::size_t recordSize, Access access) {
  int code = 0;
  const int fd = OpenFd(dosName, access, &code);
  if (fd < 0) throw DosError(code, "open", dosName);
  return RecordFile(fd, dosName, recordSize);
}

std::optional<RecordFile> RecordFile::TryOpen(const std::string& dosName,
                                              std::size_t recordSize, Access access,
                                              int* error) {
  int code = 0;
  const int fd = OpenFd(dosName, access, &code);
  if (error != nullptr) *error = fd < 0 ? code : 0;
  if (fd < 0) return std::nullopt;
  return RecordFile(fd, dosName, recordSize);
}

RecordFile RecordFile::Create(const std::string& dosName, std::size_t recordSize) {
  const std::string path = HostPath(dosName);
  const int fd = FaultInjected(FaultOp::Open)
                     ? -1
                     : ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) throw DosError(DosCodeForPath(errno, path), "create", dosName);
  return RecordFile(fd, dosName, recordSize);
}

std::optional<RecordFile> RecordFile::CreateNew(const std::string& dosName,
                                                std::size_t recordSize) {
  const std::string path = HostPath(dosName);
  const int fd = FaultInjected(FaultOp::Open)
                     ? -1
                     : ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) return std::nullopt;
  if (fd < 0) throw DosError(DosCodeForPath(errno, path), "create", dosName);
  return RecordFile(fd, dosName, recordSize);
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    recordSize_ = other.recordSize_;
    offset_ = other.offset_;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t RecordFile::SizeInBytes() const {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "size", name_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno, "size", name_);
  return static_cast<std::int64_t>(st.st_size);
}

std::size_t RecordFile::ReadBlock(void* buffer, std::size_t count) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  const std::size_t n = PreadFull(fd_, buffer, count, offset_, name_);
  offset_ += static_cast<std::int64_t>(n);
  return n;
}

void RecordFile::WriteBlock(const void* buffer, std::size_t count) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "write", name_);
  PwriteFull(fd_, buffer, count, offset_, name_);
  offset_ += static_cast<std::int64_t>(count);
}

void RecordFile::LockExclusive() {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "lock", name_);
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) ThrowErrno(errno, "lock", name_);
  }
}

bool RecordFile::LockRange(std::int64_t first, std::int64_t count, bool wait) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "lock", name_);
  const auto size = static_cast<std::int64_t>(recordSize_);
  if (first < 0 || count < 1 || first > INT64_MAX / size - count)
    throw DosError(kDosSeekError, "lock", name_);
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(first * size);
  range.l_len = static_cast<off_t>(count * size);
  // Locks of the open file description: two opens in one process exclude each other
  // too, and closing some other descriptor of the file does not drop the lock.
  int command = wait ? F_OFD_SETLKW : F_OFD_SETLK;
  for (;;) {
    if (::fcntl(fd_, command, &range) == 0) return true;
    if (errno == EINTR) continue;
    if (!wait && (errno == EAGAIN || errno == EACCES)) return false;
    // A kernel without such locks: the process's own record locks.
    if (errno == EINVAL && (command == F_OFD_SETLKW || command == F_OFD_SETLK)) {
      command = wait ? F_SETLKW : F_SETLK;
      continue;
    }
    ThrowErrno(errno, "lock", name_);
  }
}

void RecordFile::Sync() {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "flush", name_);
  // EINVAL: a pipe or device, which has nothing to flush.
  if ((FaultInjected(FaultOp::Sync) || ::fsync(fd_) != 0) && errno != EINVAL)
    ThrowErrno(errno, "flush", name_);
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  // After EINTR the descriptor is gone on Linux; only a real failure is reported.
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, "close", name_);
}

bool FileExists(const std::string& dosName) {
  struct stat st;
  return ::stat(HostPath(dosName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

void DeleteFile(const std::string& dosName) {
  const std::string path = HostPath(dosName);
  if (::unlink(path.c_str()) != 0) throw DosError(DosCodeForPath(errno, path), "delete", dosName);
}

namespace {

// The new name is an entry of the directory: on the disk only once it is synced.
void SyncDirectoryOf(const std::string& to, const std::string& toDosName) {
  const std::size_t slash = to.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : to.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // A directory that may be written but not read cannot be synced; the rename stands.
    if (errno == EACCES) return;
    ThrowErrno(errno, "flush", toDosName);
  }
  // EINVAL: a file system that syncs no directory.
  if ((FaultInjected(FaultOp::Sync) || ::fsync(fd) != 0) && errno != EINVAL) {
    const int err = errno;
    ::close(fd);
    ThrowErrno(err, "flush", toDosName);
  }
  ::close(fd);
}

}  // namespace

void RenameFile(const std::string& fromDosName, const std::string& toDosName) {
  const std::string from = HostPath(fromDosName);
  const std::string to = HostPath(toDosName);
  if (FaultInjected(FaultOp::Rename) || ::rename(from.c_str(), to.c_str()) != 0) {
    throw DosError(DosCodeForPath(errno, from), "rename", fromDosName);
  }
  SyncDirectoryOf(to, toDosName);
}

bool RenameFileIfAbsent(const std::string& fromDosName, const std::string& toDosName) {
  const std::string from = HostPath(fromDosName);
  const std::string to = HostPath(toDosName);
  if (FaultInjected(FaultOp::Rename))
    throw DosError(DosCodeForPath(errno, from), "rename", fromDosName);
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    SyncDirectoryOf(to, toDosName);
    return true;
  }
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    throw DosError(DosCodeForPath(errno, from), "rename", fromDosName);
#endif
  // A file system without that rename: a second name, which an existing one refuses
  // as well, and the first dropped.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    throw DosError(DosCodeForPath(errno, from), "rename", fromDosName);
  }
  ::unlink(from.c_str());
  SyncDirectoryOf(to, toDosName);
  return true;
}

}  // namespace vext
