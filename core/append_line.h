#pragma once

#include <string>

namespace vext {

// Adds line and CR LF to the existing text file fileName (a DOS name). When the file
// holds a Ctrl-Z end mark, the line goes in front of the first one and every byte
// from the mark on follows it unchanged (an ANSI screen's trailer record stays, and
// a reader that stops at the mark still sees the line). Failures throw DosError; a
// missing file is not created.
void AppendLine(const std::string& fileName, const std::string& line);

}  // namespace vext
