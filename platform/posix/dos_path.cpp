#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"

namespace vext {

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The first entry of directory dir whose name equals name in any case; empty when
// there is none or the directory cannot be read.
std::string FindCaseVariant(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return {};
  std::string found;
  while (const dirent* entry = ::readdir(d)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Replaces "X:" by the directory the drive stands for.
std::string MapDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(path[0]))) {
    return path;
  }
  std::string variable = "VEXT_DRIVE_";
  variable += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  const char* value = std::getenv(variable.c_str());
  std::string root = (value != nullptr && *value != '\0') ? value : "/";
  std::string rest = path.substr(2);
  if (rest.empty()) return root;
  // "C:\RG" and "C:RG" both name RG below the drive's directory.
  if (rest.front() == '/') rest.erase(0, 1);
  if (root.back() != '/') root += '/';
  return root + rest;
}

}  // namespace

std::string HostPath(std::string_view dosPath) {
  // The OS would read a name only up to a NUL byte, which is some other file (a
  // damaged directory string); "" names no file at all.
  if (dosPath.find('\0') != std::string_view::npos) return {};
  std::string path(dosPath);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  path = MapDrive(path);
  if (path.empty() || Exists(path)) return path;

  // Some component is missing as spelled: rebuild the path component by component,
  // taking each one's case variant from its directory.
  std::string result;
  std::size_t pos = 0;
  if (path.front() == '/') {
    result = "/";
    pos = 1;
  }
  bool missing = false;  // once a component is missing, nothing below it exists
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    std::size_t end = slash == std::string::npos ? path.size() : slash;
    std::string component = path.substr(pos, end - pos);
    if (!missing && !component.empty() && component != "." && component != "..") {
      std::string candidate = result + component;
      if (!Exists(candidate)) {
        std::string variant = FindCaseVariant(result, component);
        if (variant.empty()) {
          missing = true;
        } else {
          component = variant;
        }
      }
    }
    result += component;
    if (slash == std::string::npos) break;
    result += '/';
    pos = slash + 1;
  }
  return result;
}

int DosCodeForPath(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    const std::size_t slash = hostPath.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
      struct stat st;
      const std::string parent = hostPath.substr(0, slash);
      if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    }
  }
  return DosCodeFromErrno(err);
}

}  // namespace vext
