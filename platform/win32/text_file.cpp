/*
 * Opens a file by its DOS name and refills one fixed buffer from it; end of file and Close both
 * set ended_, after which Fill reads nothing more.
 */
#include "platform/text_file.h"

#include <io.h>

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/fault_injection.h"
#include "platform/native_win32.h"

namespace vext {

std::optional<TextReader> TextReader::Open(const std::string& dosName, int* error) {
  int code = 0;
  DWORD err = 0;
  const int fd = OpenBinaryFd(dosName, GENERIC_READ, OPEN_EXISTING, &code, &err);
  if (error != nullptr) *error = fd < 0 ? code : 0;
  if (fd < 0) return std::nullopt;
  return TextReader(fd, dosName);
}

// A later Fill then returns false instead of throwing for the closed descriptor.
void TextReader::Close() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  ended_ = true;
}

bool TextReader::Fill() {
  if (ended_) return false;
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  DWORD n = 0;
  if (FaultInjected(FaultOp::Read)) throw DosError(DosCodeForReadErrno(errno), "read", name_);
  if (!::ReadFile(HandleOf(fd_), buffer_, sizeof buffer_, &n, nullptr)) {
    const DWORD err = ::GetLastError();
    // A pipe whose writer has gone counts as ended.
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE)
      throw DosError(DosCodeOfReadError(err), OperationText("read", err), name_);
    n = 0;
  }
  // Unread bytes are overwritten by the refill.
  pos_ = 0;
  len_ = n;
  if (n == 0) ended_ = true;
  return n > 0;
}

}  // namespace vext
