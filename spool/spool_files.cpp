#include "spool/spool_files.h"

#include "spool/spool_files_common.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vext::spool {

using detail::Refused;

namespace {

EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::File;
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISLNK(mode)) return EntryKind::Link;
  if (S_ISFIFO(mode)) return EntryKind::Pipe;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryKind::Device;
  return EntryKind::Other;
}

}  // namespace

Entry Inspect(const std::filesystem::path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {KindOf(st.st_mode), static_cast<std::int64_t>(std::time(nullptr) - st.st_mtime)};
}

PlainFile ReadPlainFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Looked at first, so that nothing but a plain file is ever opened (an open can act,
  // on a device).
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0)
    return Refused(EntryKind::None, std::string("cannot be read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return Refused(KindOf(st.st_mode));
  // The name may have been made something else since: the open neither follows a link
  // nor waits for a pipe's writer, and what it opened is looked at again.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return Refused(EntryKind::Link);
    return Refused(EntryKind::None, std::string("cannot be read: ") + std::strerror(errno));
  }
  PlainFile file;
  if (::fstat(fd, &st) != 0) {
    file = Refused(EntryKind::None, std::string("cannot be read: ") + std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    file = Refused(KindOf(st.st_mode));
  } else if (st.st_nlink != 1) {
    file = Refused(EntryKind::File, "has another name as well (a hard link), so it is not read");
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    file = detail::TooLong(maxBytes);
  } else {
    file = detail::ReadToEnd(maxBytes, [fd](char* into, std::size_t room, std::string& error) -> long long {
      for (;;) {
        const ssize_t n = ::read(fd, into, room);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        error = std::strerror(errno);
        return -1;
      }
    });
  }
  ::close(fd);
  return file;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return nullptr;
  // The umask decides who else may write it: the DOS side deletes the answer's files.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}

long CurrentProcessId() { return static_cast<long>(::getpid()); }

FolderLock::FolderLock(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kFileName;
  // Never through a link, and never truncated before the lock is held.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0)
    throw std::runtime_error("cannot open the lock file " + path.string() + ": " + std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("the lock file " + path.string() + " is not a plain file");
  }
  // flock belongs to the open file description: a second service in this process is
  // kept off as one in another process is.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    std::string holder;
    if (err == EWOULDBLOCK) {
      char text[32] = {};
      const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
      if (n > 0) holder = std::string(text, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (err != EWOULDBLOCK)
      throw std::runtime_error("cannot lock " + path.string() + ": " + std::strerror(err));
    throw detail::HeldByAnother(dir, holder);
  }
  const std::string pid = std::to_string(CurrentProcessId()) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds without the number; a second service then names no process.
  }
  handle_ = fd;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

}  // namespace vext::spool
