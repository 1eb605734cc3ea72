/*
 * Keeps the text screen as character and attribute byte pairs, with one bounds test guarding cell
 * access and cursor moves.
 */
#include "platform/video_memory.h"

namespace vext {

namespace {

bool OnScreen(int x, int y) {
  return x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows;
}

// The last cell, (80, 25), gives (24 * 80 + 79) * 2 = 3998; its attribute at 3999 is the last of
// the 4000 bytes.
int CellOffset(int x, int y) { return ((y - 1) * kScreenColumns + (x - 1)) * 2; }

}  // namespace

VideoMemory::VideoMemory() { Clear(); }

std::uint8_t VideoMemory::CharAt(int x, int y) const {
  return OnScreen(x, y) ? bytes_[CellOffset(x, y)] : ' ';
}

std::uint8_t VideoMemory::AttrAt(int x, int y) const {
  return OnScreen(x, y) ? bytes_[CellOffset(x, y) + 1] : 0x07;
}

void VideoMemory::SetCell(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  if (!OnScreen(x, y)) return;
  bytes_[CellOffset(x, y)] = ch;
  bytes_[CellOffset(x, y) + 1] = attr;
}

// Cursor visibility is left as it was.
void VideoMemory::Clear(std::uint8_t attr) {
  for (int i = 0; i < kScreenBytes; i += 2) {
    bytes_[i] = ' ';
    bytes_[i + 1] = attr;
  }
  cursorX_ = 1;
  cursorY_ = 1;
}

void VideoMemory::SetCursor(int x, int y) {
  if (!OnScreen(x, y)) return;
  cursorX_ = x;
  cursorY_ = y;
}

}  // namespace vext
