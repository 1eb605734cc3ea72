// The members of TextReader that are the same on every platform: the lines cut from
// the blocks read. Opening, reading a block and closing are in posix/text_file.cpp
// and win32/text_file.cpp.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "platform/text_file.h"

namespace vext {

namespace {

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

}  // namespace vext
