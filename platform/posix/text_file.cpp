/*
 * Fill loads the buffer from the descriptor that Open obtained; Open hands failures back as DOS
 * codes, while Fill throws them.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace vext {

std::optional<TextReader> TextReader::Open(const std::string& dosName, int* error) {
  int code = 0;
  const std::string path = HostPath(dosName);
  int fd = FaultInjected(FaultOp::Open) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    code = DosCodeForPath(errno, path);
  } else {
    struct stat st;
    // POSIX lets a directory be opened for reading, so it is refused here, not at the first read.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      code = kDosAccessDenied;
    }
  }
  if (error != nullptr) *error = code;
  if (fd < 0) return std::nullopt;
  return TextReader(fd, dosName);
}

void TextReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  // With this set, a later Fill returns false instead of throwing for the closed descriptor.
  ended_ = true;
}

bool TextReader::Fill() {
  if (ended_) return false;
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  ssize_t n;
  do {
    n = FaultInjected(FaultOp::Read) ? -1 : ::read(fd_, buffer_, sizeof buffer_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw DosError(DosCodeForReadErrno(errno), "read", name_);
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  // The end is sticky: later calls return false without reading again.
  if (n == 0) ended_ = true;
  return n > 0;
}

}  // namespace vext
