/*
 * Turns the first stop signal into one call of stop on a waiting thread, and points standard input
 * and output at the null device.
 */
#include "spool/stop_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

namespace vext::spool {

void OnStopRequest(std::function<void()> stop) {
  // Blocked in every thread; one thread takes them in turn.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  // Threads started later inherit this mask; one started earlier could still take the signal's
  // default action.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, stop = std::move(stop)] {
    int signal = 0;
    sigwait(&set, &signal);
    stop();
  }).detach();
}

void DetachStandardStreams() {
  const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  ::dup2(null, STDIN_FILENO);
  ::dup2(null, STDOUT_FILENO);
  // A descriptor from 0 to 2 is itself a standard stream and stays open.
  if (null > STDERR_FILENO) ::close(null);
}

}  // namespace vext::spool
