/*
 * Reads text line by line through a Win32 handle wrapped in a C library descriptor. OpenExisting
 * gets the handle and Open wraps it, turning either failure into a DOS code; from then on the
 * descriptor owns the handle. ReadLine consumes the buffer and calls Fill when it runs out, and
 * Fill reads straight into it with ReadFile. ended_ stops further reads after end of file, Ctrl-Z
 * or Close.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/native_win32.h"

namespace vext {

namespace {

constexpr char kCtrlZ = 0x1A;

// Other programs may write, rename or delete the file while it is being read.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Opens an existing file; INVALID_HANDLE_VALUE with the Win32 error in *err.
HANDLE OpenExisting(const std::string& dosName, DWORD access, DWORD* err) {
  const std::string path = HostPath(dosName);
  // HostPath gives an empty path for a name holding a NUL byte, which c_str would otherwise cut
  // short there.
  if (path.empty()) {
    *err = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  if (FaultInjected(FaultOp::Open)) {
    *err = 0;
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = ::CreateFileW(WideFromCp437(path).c_str(), access, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  *err = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  return h;
}

}  // namespace

TextReader::TextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

std::optional<TextReader> TextReader::Open(const std::string& dosName, int* error) {
  DWORD err = 0;
  HANDLE h = OpenExisting(dosName, GENERIC_READ, &err);
  int fd = -1;
  if (h != INVALID_HANDLE_VALUE) {
    // On success _close also closes h; on failure h is still this function's to close.
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDONLY);
    if (fd < 0) {
      ::CloseHandle(h);
      err = ERROR_TOO_MANY_OPEN_FILES;
    }
  }
  // No Win32 error: an injected fault, whose errno stands.
  if (error != nullptr) *error = fd < 0 ? (err == 0 ? DosCodeFromErrno(errno) : DosCodeFromWin32(err)) : 0;
  if (fd < 0) return std::nullopt;
  return TextReader(fd, dosName);
}

TextReader::TextReader(TextReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      pos_(other.pos_),
      len_(other.len_),
      ended_(other.ended_) {
  std::memcpy(buffer_, other.buffer_, len_);
}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    pos_ = other.pos_;
    len_ = other.len_;
    ended_ = other.ended_;
    std::memcpy(buffer_, other.buffer_, len_);
  }
  return *this;
}

TextReader::~TextReader() { Close(); }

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
    // A pipe whose writer has closed its end reports a broken pipe: that is the end of the text,
    // not an error.
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE) {
      const int code = DosCodeFromWin32(err);
      // DosCodeFromWin32 files device errors under writing: ERROR_CRC comes back as
      // kDosDiskWriteError and leaves here as kDosDiskReadError.
      throw DosError(code == kDosDiskWriteError ? kDosDiskReadError : code,
                     OperationText("read", err), name_);
    }
    n = 0;
  }
  pos_ = 0;
  len_ = n;
  if (n == 0) ended_ = true;
  return n > 0;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxKeep) {
  line.clear();
  bool any = false;  // a line has begun (some byte or its line end was met)
  for (;;) {
    if (pos_ >= len_ && !Fill()) return any;
    std::size_t end = pos_;
    while (end < len_ && buffer_[end] != '\r' && buffer_[end] != '\n' && buffer_[end] != kCtrlZ) {
      ++end;
    }
    if (line.size() < maxKeep) {
      line.append(buffer_ + pos_, std::min(end - pos_, maxKeep - line.size()));
    }
    if (end > pos_) any = true;
    pos_ = end;
    if (end == len_) continue;
    const char c = buffer_[pos_];
    // "ab" and a Ctrl-Z give the line "ab" and then false; a Ctrl-Z right after a line end gives
    // false at once. Emptying the block drops whatever follows.
    if (c == kCtrlZ) {
      ended_ = true;
      pos_ = len_ = 0;
      return any;
    }
    ++pos_;
    if (c == '\r') {
      // CR LF is one line end; the LF may be the first byte of the next block.
      if (pos_ >= len_) Fill();
      // A lone CR ends a line too. If Fill met the end of the file, pos_ and len_ are both 0 and
      // the old bytes in buffer_ are not looked at.
      if (pos_ < len_ && buffer_[pos_] == '\n') ++pos_;
    }
    return true;
  }
}

}  // namespace vext
