#include "platform/directory.h"

#include "platform/native_win32.h"

namespace vext {

std::string CurrentDirectory() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return ".";
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(n);
  }
  std::string dir = Cp437FromWide(buffer);
  // "C:\" keeps its separator: without it, it would name drive C's current directory.
  while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  return dir;
}

namespace {

// The names these take come from the system (the current directory, PATH), so they
// are Windows names: VEXT_DRIVE_X, which maps the host's own names, does not apply.
std::string NativeName(const std::string& name) {
  if (name.find('\0') != std::string::npos) return {};
  std::string path = name;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

bool ChangeDirectory(const std::string& dosPath) {
  const std::string path = NativeName(dosPath);
  return !path.empty() && ::SetCurrentDirectoryW(WideFromCp437(path).c_str()) != 0;
}

bool DirectoryHasFile(const std::string& dosDirectory, const std::string& fileName) {
  // Only a plain name: no wildcard, no path of its own.
  if (fileName.empty() || fileName.find_first_of("\\/:*?\"<>|") != std::string::npos)
    return false;
  std::string dir = dosDirectory.empty() ? "." : NativeName(dosDirectory);
  if (dir.empty()) return false;
  if (dir.back() != '\\' && dir.back() != ':') dir += '\\';
  return ::GetFileAttributesW(WideFromCp437(dir + fileName).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HostPathExists(const std::string& hostPath) {
  return !hostPath.empty() &&
         ::GetFileAttributesW(WideFromCp437(hostPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> ListDirectory(const std::string& hostDirectory) {
  std::vector<std::string> names;
  std::string pattern = NativeName(hostDirectory);
  if (pattern.empty()) return names;
  if (pattern.back() != '\\' && pattern.back() != ':') pattern += '\\';
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(WideFromCp437(pattern + "*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Cp437FromWide(name));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

char PathListSeparator() { return ';'; }

}  // namespace vext
