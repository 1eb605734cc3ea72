/*
 * Cuts text into lines from 4096-byte blocks read through a POSIX file descriptor. Open hands out
 * a reader that owns the descriptor; ReadLine scans the block between pos_ and len_ and calls Fill
 * for the next one when the two meet. Fill sets ended_ at end of file and ReadLine sets it at a
 * Ctrl-Z, after which nothing more is read. Moving a reader passes on the descriptor and its
 * block.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace vext {

namespace {

constexpr char kCtrlZ = 0x1A;

}  // namespace

TextReader::TextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

std::optional<TextReader> TextReader::Open(const std::string& dosName, int* error) {
  int code = 0;
  const std::string path = HostPath(dosName);
  int fd = FaultInjected(FaultOp::Open) ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    code = DosCodeForPath(errno, path);
  } else {
    struct stat st;
    // On POSIX a directory opens for reading without error, so it is turned away here rather than
    // at the first read.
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
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  ended_ = true;
}

bool TextReader::Fill() {
  // Tested before fd_, since Close sets both: reading a closed reader gives the end of the text,
  // not an exception.
  if (ended_) return false;
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  ssize_t n;
  do {
    n = FaultInjected(FaultOp::Read) ? -1 : ::read(fd_, buffer_, sizeof buffer_);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw DosError(DosCodeForReadErrno(errno), "read", name_);
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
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
    // With maxKeep 255, a 5000-character line at the start of a block keeps 255 of the first 4096
    // and passes over the other 904.
    if (line.size() < maxKeep) {
      line.append(buffer_ + pos_, std::min(end - pos_, maxKeep - line.size()));
    }
    if (end > pos_) any = true;
    pos_ = end;
    // The line goes on in the next block; if there is none, any makes an unterminated last line
    // count.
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

}  // namespace vext
