#include "spool/folder_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vext::spool {

namespace {

constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE;

}  // namespace

FolderWatch::FolderWatch(const std::filesystem::path& dir) {
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
  watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without inotify (or on a file system that gives none) the folder is polled.
  if (watch_ >= 0 && ::inotify_add_watch(static_cast<int>(watch_), dir.c_str(), kEvents) < 0) {
    ::close(static_cast<int>(watch_));
    // -1 marks polling mode: Add then does nothing and Wait sleeps at most 50 ms, so a 1000 ms
    // request returns after 50.
    watch_ = -1;
  }
}

void FolderWatch::Add(const std::filesystem::path& dir) {
  // A link in place of the node's folder is not watched through.
  if (watch_ >= 0)
    ::inotify_add_watch(static_cast<int>(watch_), dir.c_str(), kEvents | IN_DONT_FOLLOW | IN_ONLYDIR);
}

FolderWatch::~FolderWatch() {
  if (watch_ >= 0) ::close(static_cast<int>(watch_));
  if (wake_ >= 0) ::close(static_cast<int>(wake_));
}

void FolderWatch::Wait(int timeoutMs) {
  pollfd fds[2] = {{static_cast<int>(wake_), POLLIN, 0}, {static_cast<int>(watch_), POLLIN, 0}};
  const int count = watch_ >= 0 ? 2 : 1;
  // Polled every 50 ms when there is no notification.
  if (watch_ < 0 && timeoutMs > 50) timeoutMs = 50;
  if (::poll(fds, count, timeoutMs) <= 0) return;
  // Event contents are discarded; reading until the non-blocking descriptor is empty keeps the
  // next poll from returning at once for old events.
  char buffer[4096];
  if (count == 2 && (fds[1].revents & POLLIN))
    while (::read(static_cast<int>(watch_), buffer, sizeof buffer) > 0) {
    }
  if (fds[0].revents & POLLIN) {
    // One read resets the eventfd counter to zero, so three Wake calls before it end a single
    // Wait.
    std::uint64_t n;
    [[maybe_unused]] ssize_t got = ::read(static_cast<int>(wake_), &n, sizeof n);
  }
}

void FolderWatch::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t put = ::write(static_cast<int>(wake_), &one, sizeof one);
}

}  // namespace vext::spool
