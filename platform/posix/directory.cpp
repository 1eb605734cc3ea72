/*
 * Answers questions about directories through POSIX calls. ChangeDirectory and DirectoryHasFile
 * pass their directory through HostPath first, while HostPathExists and ListDirectory use the path
 * exactly as given. Failures come back as false, an empty list or ".", without an exception.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/dos_path.h"

namespace vext {

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      // The path fills only part of the buffer, so the string is cut at the terminating NUL.
      buffer.resize(std::char_traits<char>::length(buffer.c_str()));
      break;
    }
    if (errno != ERANGE) return ".";  // the directory was removed under us
    // ERANGE means the path did not fit: the buffer grows from 256 to 512, 1024 and so on until it
    // does.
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
    // The name alone is compared, without regard to case, so a subdirectory of that name matches
    // too.
    if (::strcasecmp(entry->d_name, fileName.c_str()) == 0) {
      found = true;
      break;
    }
  }
  ::closedir(d);
  return found;
}

bool HostPathExists(const std::string& hostPath) {
  struct stat st;
  // lstat does not follow a link, so a symbolic link whose target is gone still counts as
  // existing.
  return !hostPath.empty() && ::lstat(hostPath.c_str(), &st) == 0;
}

std::vector<std::string> ListDirectory(const std::string& hostDirectory) {
  std::vector<std::string> names;
  DIR* d = ::opendir(hostDirectory.c_str());
  // The caller cannot tell a directory that failed to open from an empty one.
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(d);
  return names;
}

char PathListSeparator() { return ':'; }

}  // namespace vext
