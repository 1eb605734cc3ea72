#include "platform/dos_path.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos_error.h"

namespace vext {

// Windows takes DOS names as they stand: drive letters are real drives and names
// match without regard to case by themselves. "C:RG" is RG in drive C's current
// directory, as on DOS. A drive named in VEXT_DRIVE_X still maps to that directory,
// so a board copied from elsewhere runs where it lies.
std::string HostPath(std::string_view dosPath) {
  if (dosPath.find('\0') != std::string_view::npos) return {};
  std::string path(dosPath);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (path.size() < 2 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
    return path;
  std::string variable = "VEXT_DRIVE_";
  variable += static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr || *value == '\0') return path;
  std::string root = value;
  for (char& c : root) {
    if (c == '/') c = '\\';
  }
  std::string rest = path.substr(2);
  if (rest.empty()) return root;
  if (rest.front() == '\\') rest.erase(0, 1);
  if (root.back() != '\\' && root.back() != ':') root += '\\';
  return root + rest;
}

int DosCodeForPath(int err, const std::string&) { return DosCodeFromErrno(err); }

}  // namespace vext
