/*
 * Tests streams for a terminal and writes text flushed at once; standard streams need no binary
 * switch on POSIX.
 */
#include "platform/console_stream.h"

#include <unistd.h>

namespace vext {

bool IsTerminal(std::FILE* out) { return out != nullptr && ::isatty(::fileno(out)) == 1; }

void WriteToStream(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

void UseBinaryStandardStreams() {}

}  // namespace vext
