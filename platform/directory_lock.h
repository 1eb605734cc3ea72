// A hold on a directory for one program at a time: while one object holds it, a
// second hold on the same directory, from this process or another, is refused. The
// hold ends with the object or the process and leaves nothing behind.
#pragma once

#include <optional>
#include <string>

namespace vext {

class DirectoryLock {
 public:
  // Holds directory dosDir (through HostPath); nullopt when another holds it. Where
  // the file system takes no locks, or the directory cannot be opened, the hold is
  // given without excluding anyone: the program runs as it would without it.
  static std::optional<DirectoryLock> TryHold(const std::string& dosDir);

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace vext
