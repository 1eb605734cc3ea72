// Waiting for a change in the spool folder: inotify on Linux, a change notification
// on Windows. Either may miss a change (a network share); the service looks at the
// folder on every wake and at least once a second anyway.
#pragma once

#include <cstdint>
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
  // The notification (-1: none, the folder is polled) and what Wake signals: file
  // descriptors on POSIX, handles on Windows.
  std::intptr_t watch_ = -1;
  std::intptr_t wake_ = -1;
};

}  // namespace vext::spool
