// TextReader over the platform's calls of native_file.h: the lines cut from the
// blocks read.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/fault_injection.h"
#include "platform/native_file.h"
#include "platform/text_file.h"

namespace vext {

namespace {

// Cuts lines out of a block buffer: ReadLine scans from pos_ towards len_ for a line end or Ctrl-Z
// and calls Fill when the buffer runs dry, so a line may span several blocks. Once ended_ is set,
// by end of file, Ctrl-Z or Close, Fill reads no more.
constexpr char kCtrlZ = 0x1A;

}  // namespace

TextReader::TextReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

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
    // Close resets the position and sets ended_, so it has to precede the assignments.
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

std::optional<TextReader> TextReader::Open(const std::string& dosName, int* error) {
  native::Failure failure;
  const int fd = native::Open(dosName, native::OpenMode::ReadOnly, failure);
  if (error != nullptr) *error = fd < 0 ? failure.code : 0;
  if (fd < 0) return std::nullopt;
  return TextReader(fd, dosName);
}

void TextReader::Close() {
  if (fd_ >= 0) native::CloseQuietly(fd_);
  fd_ = -1;
  pos_ = len_ = 0;
  ended_ = true;
}

bool TextReader::Fill() {
  // Tested before fd_, so a reader that was closed reports the end of the text instead of
  // throwing.
  if (ended_) return false;
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  if (FaultInjected(FaultOp::Read)) throw DosError(DosCodeForReadErrno(errno), "read", name_);
  native::Failure failure;
  const std::int64_t n = native::ReadAt(fd_, buffer_, sizeof buffer_, -1, failure);
  if (n < 0) throw DosError(failure.code, "read" + failure.detail, name_);
  pos_ = 0;
  len_ = static_cast<std::size_t>(n);
  if (n == 0) ended_ = true;
  return n > 0;
}

bool TextReader::ReadLine(std::string& line, std::size_t maxKeep) {
  line.clear();
  bool any = false;  // a line has begun (some byte or its line end was met)
  for (;;) {
    // Text without a final line end still yields its last line: "AB" gives true once, then false.
    if (pos_ >= len_ && !Fill()) return any;
    std::size_t end = pos_;
    while (end < len_ && buffer_[end] != '\r' && buffer_[end] != '\n' && buffer_[end] != kCtrlZ) {
      ++end;
    }
    if (line.size() < maxKeep) {
      // Of a 300-character line with maxKeep 255, the last 45 are scanned but not stored.
      line.append(buffer_ + pos_, std::min(end - pos_, maxKeep - line.size()));
    }
    if (end > pos_) any = true;
    pos_ = end;
    if (end == len_) continue;
    const char c = buffer_[pos_];
    if (c == kCtrlZ) {
      ended_ = true;
      // Drops whatever follows Ctrl-Z in the buffer, so the next call reaches Fill and returns
      // false.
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
