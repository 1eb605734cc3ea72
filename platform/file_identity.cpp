/*
 * Compares two names by device and inode after HostPath; the answer is false when stat fails for
 * either.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include "platform/dos_path.h"

namespace vext {

bool SameFileOnDisk(const std::string& dosName, const std::string& otherDosName) {
  struct stat a, b;
  return ::stat(HostPath(dosName).c_str(), &a) == 0 &&
         ::stat(HostPath(otherDosName).c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace vext
