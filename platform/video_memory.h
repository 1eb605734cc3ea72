// The 80x25 text screen: cells of CP437 character and attribute, a cursor position
// and its visibility. It is the one truth of what the editor shows; display back
// ends only present it.
#pragma once

#include <array>
#include <cstdint>

namespace vext {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

class VideoMemory {
 public:
  VideoMemory();

  // The raw bytes, character then attribute, row after row (4000 bytes).
  std::uint8_t* Bytes() { return bytes_.data(); }
  const std::uint8_t* Bytes() const { return bytes_.data(); }

  // Cell at 1-based (x, y); byte offset ((y-1)*80 + (x-1))*2. Positions outside the
  // screen are ignored on write and read as a blank.
  std::uint8_t CharAt(int x, int y) const;
  std::uint8_t AttrAt(int x, int y) const;
  void SetCell(int x, int y, std::uint8_t ch, std::uint8_t attr);

  // Blanks every cell in light grey on black and puts the cursor at (1, 1).
  void Clear(std::uint8_t attr = 0x07);

  int CursorX() const { return cursorX_; }
  int CursorY() const { return cursorY_; }
  // Moves the cursor; a position outside the screen is ignored, as the console does.
  void SetCursor(int x, int y);
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

 private:
  std::array<std::uint8_t, kScreenBytes> bytes_{};
  int cursorX_ = 1;
  int cursorY_ = 1;
  bool cursorVisible_ = true;
};

}  // namespace vext
