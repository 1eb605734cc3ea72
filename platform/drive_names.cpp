/*
 * Rewrites names with drive letters purely as text, without looking at the disk. MapDriveLetter
 * replaces a drive prefix by a directory from the environment; InDirectory completes a partial
 * name from a given directory. Neither calls the other, and they share just the small character
 * helpers.
 */
#include "platform/drive_names.h"

#include <cctype>
#include <cstdlib>

namespace vext {

namespace {

bool IsSlash(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string MapDriveLetter(std::string_view dosPath) {
  if (dosPath.find('\0') != std::string_view::npos) return {};
  std::string path(dosPath);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (!HasDrive(path)) return path;
  std::string variable = "VEXT_DRIVE_";
  variable += Upper(path[0]);
  const char* value = std::getenv(variable.c_str());
  // An empty variable counts as unset.
  if (value == nullptr || *value == '\0') return path;
  std::string root = value;
  for (char& c : root) {
    if (c == '/') c = '\\';
  }
  std::string rest = path.substr(2);
  if (rest.empty()) return root;
  if (rest.front() == '\\') rest.erase(0, 1);
  // With D:\X as the root, C:\RG becomes D:\X\RG.
  if (root.back() != '\\' && root.back() != ':') root += '\\';
  return root + rest;
}

std::string InDirectory(std::string_view name, std::string_view directory) {
  if (name.empty() || directory.empty() || !HasDrive(directory)) return std::string(name);
  std::string_view rest = name;
  if (HasDrive(name)) {
    // A name on another drive cannot be completed from this directory.
    if (Upper(name[0]) != Upper(directory[0])) return std::string(name);
    rest.remove_prefix(2);
    if (!rest.empty() && IsSlash(rest.front())) return std::string(name);
  } else if (!rest.empty() && IsSlash(rest.front())) {
    if (rest.size() >= 2 && IsSlash(rest[1])) return std::string(name);
    // A rooted name takes just the drive: \RG with C:\VEXT gives C:\RG.
    return std::string(directory.substr(0, 2)) + std::string(rest);
  }
  std::string joined(directory);
  if (rest.empty()) return joined;
  if (!IsSlash(joined.back())) joined += '\\';
  return joined + std::string(rest);
}

}  // namespace vext
