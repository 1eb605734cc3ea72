// An ANSI-BBS text as a PC with ANSI.SYS shows it: 80 columns by 25 rows of CP437
// cells and PC attributes. Writing into column 80 moves the cursor to the next row at
// once (there is no pending wrap as on a VT100), and a line feed on the last row
// scrolls the screen up; the rows scrolled off are kept above it, so that a long text
// can be read back from its first row. Memory is bounded by the row limit: a text that
// would scroll past it stops there and counts as cut.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/video_memory.h"

namespace vext {

class AnsiScreen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kDefaultMaxRows = 1000;

  // maxRows counts the 25 screen rows and those scrolled off above them.
  explicit AnsiScreen(int maxRows = kDefaultMaxRows);

  // Interprets bytes after those fed before (a sequence may be split between calls).
  // False once the text has ended at a Ctrl-Z or at the row limit: later bytes are
  // ignored.
  bool Feed(std::string_view bytes);
  bool Ended() const { return ended_; }
  // The text went on past the row limit.
  bool Cut() const { return cut_; }

  // Rows scrolled off and the 25 of the screen.
  int Rows() const { return static_cast<int>(cells_.size() / kRowBytes); }
  // Cell at column x (1..80) of row (1..Rows(), the first row of the text is 1).
  std::uint8_t CharAt(int x, int row) const { return cells_[Offset(x, row)]; }
  std::uint8_t AttrAt(int x, int row) const { return cells_[Offset(x, row) + 1]; }
  // The cursor on the screen: column 1..80, row 1..25 of its 25 rows.
  int CursorX() const { return x_ + 1; }
  int CursorY() const { return y_ + 1; }

  // Copies the 25 rows from row top (1-based, clamped to the text) into video.
  void Show(VideoMemory& video, int top) const;

 private:
  static constexpr std::size_t kRowBytes = kColumns * 2;
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;

  std::size_t Offset(int x, int row) const {
    return static_cast<std::size_t>(row - 1) * kRowBytes + static_cast<std::size_t>(x - 1) * 2;
  }
  std::uint8_t Attribute() const;
  void Put(std::uint8_t ch);
  void LineFeed();
  void Erase(int fromRow, int fromX, int toRow, int toX);  // screen rows 0..24, columns 0..79
  void Byte(std::uint8_t c);
  void Sequence(std::uint8_t final);
  void Colours();
  int Param(int i, int fallback) const;

  enum class State { Text, Escape, Csi, Ignore };

  int maxRows_;
  std::vector<std::uint8_t> cells_;
  int top_ = 0;          // first row of the screen in cells_, 0-based
  int x_ = 0, y_ = 0;    // cursor, 0-based on the screen
  int savedX_ = 0, savedY_ = 0;
  int fg_ = 7, bg_ = 0;  // PC colour numbers 0..7
  bool bold_ = false, blink_ = false, reverse_ = false;
  State state_ = State::Text;
  int params_[kMaxParams] = {};
  int paramCount_ = 0;  // parameters begun, the one being read included
  bool ended_ = false;
  bool cut_ = false;
};

}  // namespace vext
