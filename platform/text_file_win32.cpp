#include "platform/text_file.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/native_win32.h"

namespace vext {

namespace {

constexpr char kCtrlZ = 0x1A;

// Appending overwrites the first Ctrl-Z in the file's last 128 bytes, as a DOS text
// file opened for appending does, so the new line is not hidden behind the end mark.
constexpr std::int64_t kEndMarkWindow = 128;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Opens an existing file; INVALID_HANDLE_VALUE with the Win32 error in *err.
HANDLE OpenExisting(const std::string& dosName, DWORD access, DWORD* err) {
  const std::string path = HostPath(dosName);
  if (path.empty()) {
    *err = ERROR_FILE_NOT_FOUND;
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = ::CreateFileW(WideFromCp437(path).c_str(), access, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  *err = h == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
  return h;
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

TextReader::TextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

std::optional<TextReader> TextReader::Open(const std::string& dosName, int* error) {
  DWORD err = 0;
  HANDLE h = OpenExisting(dosName, GENERIC_READ, &err);
  int fd = -1;
  if (h != INVALID_HANDLE_VALUE) {
    fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDONLY);
    if (fd < 0) {
      ::CloseHandle(h);
      err = ERROR_TOO_MANY_OPEN_FILES;
    }
  }
  if (error != nullptr) *error = fd < 0 ? DosCodeFromWin32(err) : 0;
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
  if (!::ReadFile(HandleOf(fd_), buffer_, sizeof buffer_, &n, nullptr)) {
    const DWORD err = ::GetLastError();
    if (err != ERROR_HANDLE_EOF && err != ERROR_BROKEN_PIPE) {
      const int code = DosCodeFromWin32(err);
      throw DosError(code == kDosDiskWriteError ? kDosReadPastEnd : code,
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
    if (c == kCtrlZ) {
      ended_ = true;
      pos_ = len_ = 0;
      return any;
    }
    ++pos_;
    if (c == '\r') {
      // CR LF is one line end; the LF may be the first byte of the next block.
      if (pos_ >= len_) Fill();
      if (pos_ < len_ && buffer_[pos_] == '\n') ++pos_;
    }
    return true;
  }
}

void AppendTextLine(const std::string& dosName, const std::string& line) {
  DWORD err = 0;
  HANDLE h = OpenExisting(dosName, GENERIC_READ | GENERIC_WRITE, &err);
  if (h == INVALID_HANDLE_VALUE)
    throw DosError(DosCodeFromWin32(err), OperationText("append", err), dosName);
  auto fail = [&](const char* operation, int code) {
    const DWORD last = ::GetLastError();
    ::CloseHandle(h);
    throw DosError(code != 0 ? code : DosCodeFromWin32(last), OperationText(operation, last),
                   dosName);
  };

  LARGE_INTEGER size;
  if (!::GetFileSizeEx(h, &size)) fail("append", 0);
  std::int64_t at = size.QuadPart;
  if (size.QuadPart > 0) {
    char tail[kEndMarkWindow];
    const std::int64_t from = size.QuadPart > kEndMarkWindow ? size.QuadPart - kEndMarkWindow : 0;
    OVERLAPPED where = At(from);
    DWORD n = 0;
    if (!::ReadFile(h, tail, static_cast<DWORD>(size.QuadPart - from), &n, &where) &&
        ::GetLastError() != ERROR_HANDLE_EOF)
      fail("read", kDosReadPastEnd);
    if (const void* mark = std::memchr(tail, kCtrlZ, n)) {
      at = from + (static_cast<const char*>(mark) - tail);
    }
  }

  const std::string text = line + "\r\n";
  std::size_t done = 0;
  while (done < text.size()) {
    OVERLAPPED where = At(at + static_cast<std::int64_t>(done));
    DWORD put = 0;
    if (!::WriteFile(h, text.data() + done, static_cast<DWORD>(text.size() - done), &put, &where)) {
      const DWORD last = ::GetLastError();
      const bool refused = last == ERROR_ACCESS_DENIED || last == ERROR_LOCK_VIOLATION;
      fail("write", refused ? kDosAccessDenied : kDosDiskWriteError);
    }
    if (put == 0) fail("write", kDosDiskWriteError);
    done += put;
  }
  // What followed the end mark is cut off.
  const std::int64_t newEnd = at + static_cast<std::int64_t>(text.size());
  if (newEnd < size.QuadPart) {
    LARGE_INTEGER end;
    end.QuadPart = newEnd;
    if (!::SetFilePointerEx(h, end, nullptr, FILE_BEGIN) || !::SetEndOfFile(h))
      fail("write", kDosDiskWriteError);
  }
  if (!::CloseHandle(h)) throw DosError(kDosDiskWriteError, "close", dosName);
}

}  // namespace vext
