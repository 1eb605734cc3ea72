// Whether two names lead to one file on the disk (links and different spellings
// included), for refusing to write a file over itself.
#pragma once

#include <string>

namespace vext {

// True when both DOS names exist and are the same file; false otherwise.
bool SameFileOnDisk(const std::string& dosName, const std::string& otherDosName);

}  // namespace vext
