/*
 * Turns text, coloured runs and saved images into character and attribute bytes in video memory,
 * or into attributed writes to a Console. Text for the screen goes through a CellWriter, which
 * takes the cursor position when built, stores cell by cell and sets the cursor once when
 * destroyed. Colour codes are parsed in one place for both targets. Cell writes are
 * bounds-checked, so output outside the 80-column buffer is dropped.
 */
#include "core/screen.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vext {

namespace {

constexpr int kScreenCells = kScreenColumns * kScreenRows;

// Cell number of (x, y) by the offset arithmetic of video memory: a column past 80
// lands on the following row. Only cells inside the buffer are ever touched.
int CellIndex(int x, int y) { return (y - 1) * kScreenColumns + (x - 1); }

// A cell takes two bytes, character first: column 2 of row 2 is cell 81, bytes 162 and 163.
void StoreCell(VideoMemory& video, int cell, std::uint8_t ch, std::uint8_t attr) {
  if (cell < 0 || cell >= kScreenCells) return;
  video.Bytes()[cell * 2] = ch;
  video.Bytes()[cell * 2 + 1] = attr;
}

// White on blue (fg 15, bg 1) gives 31, or 159 with blink. A bg of 8 or more reaches the blink bit
// by itself.
std::uint8_t Attribute(std::uint8_t bg, std::uint8_t fg, bool blink) {
  return static_cast<std::uint8_t>(fg + 16 * bg + (blink ? 128 : 0));
}

// Writes cells from the cursor on, each in its own attribute, and leaves the cursor
// after the last one when that cell lies on the screen.
class CellWriter {
 public:
  explicit CellWriter(VideoMemory& video)
      : video_(video), x_(video.CursorX()), y_(video.CursorY()) {}
  void Put(std::uint8_t ch, std::uint8_t attr) {
    StoreCell(video_, CellIndex(x_, y_), ch, attr);
    // Only x grows; at x 81 in row 1 CellIndex gives cell 80, the first of row 2.
    ++x_;
  }
  ~CellWriter() { video_.SetCursor(x_, y_); }

 private:
  VideoMemory& video_;
  int x_;
  int y_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits coded text into runs of one attribute; emit(run, attr) for each run.
template <typename Emit>
void ForEachCodedRun(std::string_view text, Emit emit) {
  std::uint8_t attr = 0x07;
  std::size_t runStart = 0;
  std::size_t i = 0;
  auto flush = [&](std::size_t end) {
    if (end > runStart) emit(text.substr(runStart, end - runStart), attr);
  };
  // The character at i taken as a digit: a non-digit counts as 0; past the end too.
  auto digitAt = [&](std::size_t at) { return at < text.size() && IsDigit(text[at]) ? text[at] - '0' : 0; };
  while (i < text.size()) {
    char c = text[i];
    if (c != '#' && c != '$') {
      ++i;
      continue;
    }
    // The text before the code must go out before attr changes, or it would take the new colour.
    flush(i);
    if (c == '$') {
      // A background code also resets the foreground to 7: "$1" gives 23.
      attr = static_cast<std::uint8_t>(7 + 16 * digitAt(i + 1));
      i += 2;
    } else if (i + 1 < text.size() && text[i + 1] == '1') {
      // "#12" gives 10 + 2 = 12. A '1' after '#' always starts this three-character form, so
      // colour 1 has no code.
      attr = static_cast<std::uint8_t>(10 + digitAt(i + 2));
      i += 3;
    } else {
      attr = static_cast<std::uint8_t>(digitAt(i + 1));
      i += 2;
    }
    // A '$' as the last character leaves i one past the end; clamped, the final flush finds an
    // empty run.
    i = std::min(i, text.size());
    runStart = i;
  }
  flush(text.size());
}

}  // namespace

std::uint8_t Screen::ReadKeyByte() {
  // Changes to video memory must be presented before the call blocks for a key.
  if (display) display->Present(video);
  if (!keyboard) throw std::logic_error("screen has no keyboard");
  return keyboard->ReadKeyByte();
}

std::uint16_t VideoSegment() { return 0xB800; }

void HideCursor(Screen& screen) { screen.video.SetCursorVisible(false); }

void ShowCursor(Screen& screen) { screen.video.SetCursorVisible(true); }

void MoveBytes(const void* source, void* dest, std::size_t count) {
  // memmove may not be given null pointers even for zero bytes, hence the test.
  if (count) std::memmove(dest, source, count);
}

void Beep(Screen& screen, std::uint16_t frequency, std::uint16_t duration) {
  if (screen.speaker) screen.speaker->Beep(frequency, duration);
}

void WriteColour(Screen& screen, std::uint8_t bg, std::uint8_t fg, bool blink,
                 std::string_view text) {
  std::uint8_t attr = Attribute(bg, fg, blink);
  CellWriter out(screen.video);
  for (char c : text) out.Put(static_cast<std::uint8_t>(c), attr);
}

void WriteColour(Console& console, std::uint8_t bg, std::uint8_t fg, bool blink,
                 std::string_view text) {
  if (!text.empty()) console.Write(text, Attribute(bg, fg, blink));
}

void PutCharAt(Screen& screen, int x, int y, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
  StoreCell(screen.video, CellIndex(x, y), ch, Attribute(bg, fg, false));
}

void WriteCoded(Screen& screen, std::string_view text) {
  CellWriter out(screen.video);
  // One writer serves all runs, so they join up and the codes take no cells.
  ForEachCodedRun(text, [&](std::string_view run, std::uint8_t attr) {
    for (char c : run) out.Put(static_cast<std::uint8_t>(c), attr);
  });
}

void WriteCoded(Console& console, std::string_view text) {
  ForEachCodedRun(text, [&](std::string_view run, std::uint8_t attr) { console.Write(run, attr); });
}

// The buffer uses the offsets of video memory, not a packed rectangle, so a restore needs the same
// coordinates. Bytes outside the rectangle keep what they held.
void SaveScreenRect(const Screen& screen, int x1, int y1, int x2, int y2, ScreenImage& buffer) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      int cell = CellIndex(x, y);
      if (cell < 0 || cell >= kScreenCells) continue;
      buffer[cell * 2] = screen.video.Bytes()[cell * 2];
      buffer[cell * 2 + 1] = screen.video.Bytes()[cell * 2 + 1];
    }
}

void RestoreScreenRect(Screen& screen, int x1, int y1, int x2, int y2, const ScreenImage& buffer) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      int cell = CellIndex(x, y);
      // StoreCell's own check would come too late: the buffer is indexed before the call.
      if (cell < 0 || cell >= kScreenCells) continue;
      StoreCell(screen.video, cell, buffer[cell * 2], buffer[cell * 2 + 1]);
    }
}

void WriteValue(Screen& screen, std::uint8_t bg, std::uint8_t fg, bool blink, std::string_view text) {
  // Only the foreground is replaced; bg and blink stay as passed.
  if (text == "-1" || text == " ") {
    text = "\xC4";
    fg = 8;
  } else if (text == "01/01/01") {
    fg = 8;
  }
  WriteColour(screen, bg, fg, blink, text);
}

void WriteListLine(Screen& screen, int style, std::string_view text) {
  const bool highlighted = style == 2;
  const std::uint8_t bg = highlighted ? 1 : 7;
  const bool unassigned = !text.empty() && text[0] == '<';
  const std::uint8_t before = unassigned ? 8 : (highlighted ? 15 : 0);
  const std::uint8_t after = unassigned ? 8 : (highlighted ? 15 : 1);
  std::uint8_t fg = before;
  CellWriter out(screen.video);
  for (char c : text) {
    if (c == ':') {
      out.Put(':', Attribute(bg, 8, false));
      // From the first colon on, text takes the second colour: in style 1, "A:B" gets attributes
      // 112, 120 and 113.
      fg = after;
    } else {
      out.Put(static_cast<std::uint8_t>(c), Attribute(bg, fg, false));
    }
  }
}

void ShowImage(Screen& screen, const std::uint8_t* image, std::size_t count) {
  // A shorter image leaves the rest of the screen as it was.
  MoveBytes(image, screen.video.Bytes(), std::min<std::size_t>(count, kScreenBytes));
}

}  // namespace vext
