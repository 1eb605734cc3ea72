// Waiting for a change in the spool folder: inotify on Linux, a change notification
// on Windows. Either may miss a change (a network share); the service looks at the
// folder on every wake and at least once a second anyway.
#pragma once

#include <filesystem>

namespace vext::spool {

class FolderWatch {
 public:
  // Throws std::runtime_error when the folder cannot be watched at all.
  explicit FolderWatch(const std::filesystem::path& dir);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches a folder inside it as well (again: nothing more).
  void Add(const std::filesystem::path& dir);
  // Returns when something in the folder may have changed, Wake was called, or
  // timeoutMs have passed.
  void Wait(int timeoutMs);
  // Ends a Wait under way, or the next one; callable from any thread.
  void Wake();

 private:
  int watchFd_ = -1;
  int wakeFd_ = -1;
  void* change_ = nullptr;  // Windows: the notification and the wake event
  void* wake_ = nullptr;
};

}  // namespace vext::spool
