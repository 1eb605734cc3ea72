/*
 * Finds the device and inode behind a name, a stream or a standard descriptor. Names go through
 * stat and open streams through fstat, and both end in IdentityOf, which accepts regular files
 * only.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_path.h"

namespace vext {

namespace {

std::optional<FileIdentity> IdentityOf(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

}  // namespace

std::optional<FileIdentity> IdentityOfFile(const std::string& dosName) {
  const std::string path = HostPath(dosName);
  struct stat st;
  // stat follows symbolic links, so a link yields the identity of its target.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

std::optional<FileIdentity> IdentityOfStream(std::FILE* stream) {
  // Asking the descriptor gives the file actually open, even if its name has since been renamed or
  // deleted.
  return IdentityOfDescriptor(::fileno(stream));
}

std::optional<FileIdentity> IdentityOfStandardInput() { return IdentityOfDescriptor(STDIN_FILENO); }
std::optional<FileIdentity> IdentityOfStandardOutput() {
  return IdentityOfDescriptor(STDOUT_FILENO);
}

}  // namespace vext
