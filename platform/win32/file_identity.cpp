#include "platform/file_identity.h"

#include <io.h>

#include <cstdio>

#include "platform/dos_path.h"
#include "platform/native_win32.h"

namespace vext {

namespace {

// The volume and the file's index on it: what tells files apart on Windows (the C
// library's stat gives every file the same inode, 0). Only disk files have one.
std::optional<FileIdentity> IdentityOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || h == nullptr || ::GetFileType(h) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> IdentityOfStream(std::FILE* stream) {
  return IdentityOfHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))));
}

std::optional<FileIdentity> IdentityOfFile(const std::string& dosName) {
  const std::string path = HostPath(dosName);
  if (path.empty()) return std::nullopt;
  HANDLE h = ::CreateFileW(WideFromCp437(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOfHandle(h);
  ::CloseHandle(h);
  return identity;
}

std::optional<FileIdentity> IdentityOfStandardInput() { return IdentityOfStream(stdin); }
std::optional<FileIdentity> IdentityOfStandardOutput() { return IdentityOfStream(stdout); }

}  // namespace vext
