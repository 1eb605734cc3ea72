/*
 * Blocks a thread until the folder tree changes, Wake sets an event or the time runs out, by
 * waiting on both handles at once.
 */
#include "spool/folder_watch.h"

#include <windows.h>

namespace vext::spool {

namespace {

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

FolderWatch::FolderWatch(const std::filesystem::path& dir) {
  // Auto-reset: a Wake with no Wait under way stays set, ends the next Wait and is cleared by it.
  wake_ = reinterpret_cast<std::intptr_t>(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  // The node folders too. Without a notification (some network shares) the folder is
  // polled.
  HANDLE change = ::FindFirstChangeNotificationW(
      dir.c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (change != INVALID_HANDLE_VALUE) watch_ = reinterpret_cast<std::intptr_t>(change);
}

FolderWatch::~FolderWatch() {
  if (watch_ != -1) ::FindCloseChangeNotification(AsHandle(watch_));
  if (wake_ != 0) ::CloseHandle(AsHandle(wake_));
}

// Nothing to add: the constructor's notification already takes in the subfolders.
void FolderWatch::Add(const std::filesystem::path&) {}

void FolderWatch::Wait(int timeoutMs) {
  HANDLE handles[2] = {AsHandle(wake_), AsHandle(watch_)};
  const DWORD count = watch_ != -1 ? 2 : 1;
  // With polling, a wait of 1000 ms is cut to 50.
  if (watch_ == -1 && timeoutMs > 50) timeoutMs = 50;
  const DWORD got = ::WaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(timeoutMs));
  // Rearms the notification; without this its handle stays signalled and later waits return at
  // once. If both are signalled, wake_ is reported and the change is left for the next Wait.
  if (got == WAIT_OBJECT_0 + 1) ::FindNextChangeNotification(AsHandle(watch_));
}

void FolderWatch::Wake() { ::SetEvent(AsHandle(wake_)); }

}  // namespace vext::spool
