/*
 * Answers the editor's directory questions with POSIX calls, passing DOS-style names through
 * HostPath before the system sees them.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_path.h"

namespace vext {

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      // Cuts the buffer at the terminating NUL; otherwise the padding would stay in the string and
      // hide a trailing '/'.
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      break;
    }
    if (errno != ERANGE) return ".";  // the directory was removed under us
    // ERANGE means the path did not fit, so the call is repeated with 512 bytes, then 1024 and so
    // on.
    buffer.resize(buffer.size() * 2);
  }
  while (buffer.size() > 1 && buffer.back() == '/') buffer.pop_back();
  return buffer;
}

bool ChangeDirectory(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  return ::chdir(HostPath(dosPath).c_str()) == 0;
}

bool DirectoryHasFile(const std::string& dosDirectory, const std::string& fileName) {
  if (fileName.empty()) return false;
  const std::string dir = dosDirectory.empty() ? "." : HostPath(dosDirectory);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(d)) {
    // The entries are compared one by one because a direct lookup would normally depend on case,
    // and "renegade.dat" must match too.
    if (::strcasecmp(entry->d_name, fileName.c_str()) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

char PathListSeparator() { return ':'; }

std::vector<std::string> SplitPathList(const std::string& path) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sep = path.find(PathListSeparator(), start);
    if (sep == std::string::npos) {
      // The rest after the last separator is an entry even when empty: "a::b" gives "a", "" and
      // "b", and an empty PATH gives one empty entry.
      entries.emplace_back(path, start);
      return entries;
    }
    entries.emplace_back(path, start, sep - start);
    start = sep + 1;
  }
}

}  // namespace vext
