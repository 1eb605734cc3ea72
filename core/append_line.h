#pragma once

#include <string>

namespace vext {

// Appends line and a line end to the existing text file fileName (a DOS name);
// failures throw DosError.
void AppendLine(const std::string& fileName, const std::string& line);

}  // namespace vext
