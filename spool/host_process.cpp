#include "spool/host_process.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace vext::spool {

void OnStopRequest(std::function<void()> stop) {
  // Blocked in every thread; one thread takes them in turn.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set, stop = std::move(stop)] {
    int signal = 0;
    sigwait(&set, &signal);
    stop();
  }).detach();
}

const char* NullDevice() { return "/dev/null"; }

}  // namespace vext::spool
