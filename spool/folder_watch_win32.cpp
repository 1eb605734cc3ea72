#include "spool/folder_watch.h"

#include <windows.h>

namespace vext::spool {

FolderWatch::FolderWatch(const std::filesystem::path& dir) {
  wake_ = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The node folders too.
  HANDLE change = ::FindFirstChangeNotificationW(
      dir.c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  // Without a notification (some network shares) the folder is polled.
  change_ = change == INVALID_HANDLE_VALUE ? nullptr : change;
}

FolderWatch::~FolderWatch() {
  if (change_) ::FindCloseChangeNotification(change_);
  if (wake_) ::CloseHandle(wake_);
}

void FolderWatch::Add(const std::filesystem::path&) {}

void FolderWatch::Wait(int timeoutMs) {
  HANDLE handles[2] = {wake_, change_};
  const DWORD count = change_ ? 2 : 1;
  if (!change_ && timeoutMs > 50) timeoutMs = 50;
  const DWORD got = ::WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(timeoutMs));
  if (got == WAIT_OBJECT_0 + 1) ::FindNextChangeNotification(change_);
}

void FolderWatch::Wake() { ::SetEvent(wake_); }

}  // namespace vext::spool
