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
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
  watchFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Without inotify (or on a file system that gives none) the folder is polled.
  if (watchFd_ >= 0 && ::inotify_add_watch(watchFd_, dir.c_str(), kEvents) < 0) {
    ::close(watchFd_);
    watchFd_ = -1;
  }
}

void FolderWatch::Add(const std::filesystem::path& dir) {
  if (watchFd_ >= 0) ::inotify_add_watch(watchFd_, dir.c_str(), kEvents);
}

FolderWatch::~FolderWatch() {
  if (watchFd_ >= 0) ::close(watchFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void FolderWatch::Wait(int timeoutMs) {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {watchFd_, POLLIN, 0}};
  const int count = watchFd_ >= 0 ? 2 : 1;
  // Polled every 50 ms when there is no notification.
  if (watchFd_ < 0 && timeoutMs > 50) timeoutMs = 50;
  if (::poll(fds, count, timeoutMs) <= 0) return;
  char buffer[4096];
  if (count == 2 && (fds[1].revents & POLLIN))
    while (::read(watchFd_, buffer, sizeof buffer) > 0) {
    }
  if (fds[0].revents & POLLIN) {
    std::uint64_t n;
    [[maybe_unused]] ssize_t got = ::read(wakeFd_, &n, sizeof n);
  }
}

void FolderWatch::Wake() {
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t put = ::write(wakeFd_, &one, sizeof one);
}

}  // namespace vext::spool
