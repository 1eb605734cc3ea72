// The POSIX calls under RecordFile and TextReader, and the whole-file operations.
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/native_file.h"

namespace vext {

namespace {

[[noreturn]] void ThrowErrno(int err, const char* operation, const std::string& name) {
  throw DosError(DosCodeFromErrno(err), operation, name);
}

native::Failure FailureOf(int code) { return {code, "", false}; }

}  // namespace

namespace native {

int Open(const std::string& dosName, OpenMode mode, Failure& failure) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::ReadOnly: flags |= O_RDONLY; break;
    case OpenMode::CreateTruncate: flags |= O_CREAT | O_TRUNC | O_RDWR; break;
    case OpenMode::CreateNew: flags |= O_CREAT | O_EXCL | O_RDWR; break;
  }
  const std::string path = HostPath(dosName);
  const int fd = FaultInjected(FaultOp::Open) ? -1 : ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    failure = FailureOf(DosCodeForPath(errno, path));
    failure.exists = mode == OpenMode::CreateNew && errno == EEXIST;
    return -1;
  }
  if (mode == OpenMode::ReadOnly) {
    // O_RDONLY opens a directory; DOS refuses that.
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      failure = FailureOf(kDosAccessDenied);
      return -1;
    }
  }
  return fd;
}

void CloseQuietly(int fd) noexcept { ::close(fd); }

bool Close(int fd, Failure& failure) {
  // After EINTR the descriptor is gone on Linux; only a real failure is reported.
  if (::close(fd) == 0 || errno == EINTR) return true;
  failure = FailureOf(DosCodeFromErrno(errno));
  return false;
}

std::int64_t Size(int fd, Failure& failure) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    failure = FailureOf(DosCodeFromErrno(errno));
    return -1;
  }
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t DiskFileSize(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::int64_t ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    Failure& failure) {
  for (;;) {
    const ssize_t n = offset < 0 ? ::read(fd, buffer, count)
                                 : ::pread(fd, buffer, count, static_cast<off_t>(offset));
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    failure = FailureOf(DosCodeForReadErrno(errno));
    return -1;
  }
}

std::int64_t WriteAt(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                     Failure& failure) {
  for (;;) {
    const ssize_t n = offset < 0 ? ::write(fd, buffer, count)
                                 : ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    // The descriptor is open, so EBADF means it was opened for reading only.
    failure = FailureOf(errno == EBADF ? kDosAccessDenied : DosCodeFromErrno(errno));
    return -1;
  }
}

void Truncate(int fd, std::int64_t size) noexcept {
  [[maybe_unused]] const int ignored = ::ftruncate(fd, static_cast<off_t>(size));
}

bool LockWhole(int fd, Failure& failure) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      failure = FailureOf(DosCodeFromErrno(errno));
      return false;
    }
  }
  return true;
}

LockResult LockRange(int fd, std::int64_t start, std::int64_t length, bool wait,
                     Failure& failure) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(start);
  range.l_len = static_cast<off_t>(length);
  // Locks of the open file description: two opens in one process exclude each other
  // too, and closing some other descriptor of the file does not drop the lock.
  int command = wait ? F_OFD_SETLKW : F_OFD_SETLK;
  for (;;) {
    if (::fcntl(fd, command, &range) == 0) return LockResult::Locked;
    if (errno == EINTR) continue;
    if (!wait && (errno == EAGAIN || errno == EACCES)) return LockResult::Busy;
    // A kernel without such locks: the process's own record locks.
    if (errno == EINVAL && (command == F_OFD_SETLKW || command == F_OFD_SETLK)) {
      command = wait ? F_SETLKW : F_SETLK;
      continue;
    }
    failure = FailureOf(DosCodeFromErrno(errno));
    return LockResult::Failed;
  }
}

bool Sync(int fd, Failure& failure) {
  // EINVAL: a pipe or device, which has nothing to flush.
  if (::fsync(fd) == 0 || errno == EINVAL) return true;
  failure = FailureOf(DosCodeFromErrno(errno));
  return false;
}

}  // namespace native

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
