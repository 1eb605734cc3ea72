#include "platform/file_identity.h"

#include "platform/dos_path.h"
#include "platform/native_win32.h"

namespace vext {

namespace {

// The volume and the file's index on it: what tells files apart on Windows (the C
// library's stat gives every file the same inode, 0).
bool Identity(const std::string& dosName, BY_HANDLE_FILE_INFORMATION* info) {
  const std::string path = HostPath(dosName);
  if (path.empty()) return false;
  HANDLE h = ::CreateFileW(WideFromCp437(path).c_str(), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = ::GetFileInformationByHandle(h, info) != 0;
  ::CloseHandle(h);
  return ok;
}

}  // namespace

bool SameFileOnDisk(const std::string& dosName, const std::string& otherDosName) {
  BY_HANDLE_FILE_INFORMATION a, b;
  return Identity(dosName, &a) && Identity(otherDosName, &b) &&
         a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
         a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

}  // namespace vext
