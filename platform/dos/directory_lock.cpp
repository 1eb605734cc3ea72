// DOS keeps no lock on a directory: the hold is given without excluding anyone, as the
// header allows where the file system takes no locks.
#include "platform/directory_lock.h"

#include <utility>

namespace vext {

std::optional<DirectoryLock> DirectoryLock::TryHold(const std::string&) {
  return DirectoryLock(-1);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  fd_ = std::exchange(other.fd_, -1);
  return *this;
}

DirectoryLock::~DirectoryLock() = default;

}  // namespace vext
