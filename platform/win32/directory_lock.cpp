#include "platform/directory_lock.h"

#include <io.h>

#include <utility>

#include "platform/dos_path.h"
#include "platform/native_win32.h"

namespace vext {

// The hold is a handle on the directory itself that asks for the right to add files
// (a write access) and shares everything but writing: a second hold is refused with a
// sharing violation, while other programs, and the process's own handle on its
// current directory, list, read and write the directory's files as before. The handle
// ends with the process.
std::optional<DirectoryLock> DirectoryLock::TryHold(const std::string& dosDir) {
  const std::string path = HostPath(dosDir.empty() ? std::string(".") : dosDir);
  if (path.empty()) return DirectoryLock(-1);
  HANDLE h = ::CreateFileW(WideFromCp437(path).c_str(), FILE_ADD_FILE,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_SHARING_VIOLATION) return std::nullopt;
    return DirectoryLock(-1);
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
  if (fd < 0) {
    ::CloseHandle(h);
    return DirectoryLock(-1);
  }
  return DirectoryLock(fd);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::_close(fd_);
}

}  // namespace vext
