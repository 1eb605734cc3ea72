// What the directory functions share on every platform; the system's calls are in
// posix/directory.cpp and win32/directory.cpp.
#include <string>
#include <vector>

#include "platform/directory.h"

namespace vext {

std::vector<std::string> SplitPathList(const std::string& path) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = path.find(PathListSeparator(), start);
    if (sep == std::string::npos) {
      entries.emplace_back(path, start);
      return entries;
    }
    entries.emplace_back(path, start, sep - start);
    start = sep + 1;
  }
}

}  // namespace vext
