// What the service needs of the operating system: a stop asked for from outside
// (SIGTERM, SIGINT and SIGHUP on POSIX; Ctrl+C, closing the console window, logoff
// and shutdown on Windows), and the null device.
#pragma once

#include <functional>

namespace vext::spool {

// Calls stop (once, from a thread of its own) when a stop is asked for. Call before
// any other thread starts.
void OnStopRequest(std::function<void()> stop);

// The name of the null device ("/dev/null", "NUL").
const char* NullDevice();

}  // namespace vext::spool
