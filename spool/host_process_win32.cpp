#include "spool/host_process.h"

#include <windows.h>

#include <utility>

namespace vext::spool {

namespace {

std::function<void()> gStop;

BOOL WINAPI OnControl(DWORD) {
  if (gStop) gStop();
  // Windows ends the process when the handler returns for a close or a shutdown: wait
  // here for the request under way (the service exits from its main thread).
  ::Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void OnStopRequest(std::function<void()> stop) {
  gStop = std::move(stop);
  ::SetConsoleCtrlHandler(OnControl, TRUE);
}

const char* NullDevice() { return "NUL"; }

}  // namespace vext::spool
