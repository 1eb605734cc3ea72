// Stopping the service from outside: SIGTERM, SIGINT and SIGHUP on POSIX; Ctrl+C,
// closing the console window, logoff and shutdown on Windows.
#pragma once

#include <functional>

namespace vext::spool {

// Calls stop (once, from a thread of its own) when a stop is asked for. Call before
// any other thread starts.
void OnStopRequest(std::function<void()> stop);

// The service's own standard input and output go to the null device: the tool's
// command P reads and writes the standard streams for empty file names, and neither
// may reach the terminal or the journal.
void DetachStandardStreams();

}  // namespace vext::spool
