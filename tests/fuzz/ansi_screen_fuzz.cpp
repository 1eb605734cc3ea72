// The ANSI screen over arbitrary bytes: the cursor stays on the screen, the rows
// within their limit, and a text fed in two pieces draws what it draws in one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ansi_screen.h"
#include "platform/video_memory.h"
#include "tests/fuzz/fuzz_check.h"

using namespace vext;

namespace {

bool SameCells(const AnsiScreen& a, const AnsiScreen& b) {
  if (a.Rows() != b.Rows()) return false;
  for (int row = 1; row <= a.Rows(); ++row)
    for (int x = 1; x <= AnsiScreen::kColumns; ++x)
      if (a.CharAt(x, row) != b.CharAt(x, row) || a.AttrAt(x, row) != b.AttrAt(x, row))
        return false;
  return true;
}

}  // namespace

// Byte 0: the row limit past the screen's 25; byte 1: where the text is split.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int maxRows = AnsiScreen::kRows + data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = std::min<std::size_t>(data[1], text.size());

  AnsiScreen whole(maxRows), pieces(maxRows);
  whole.Feed(text);
  pieces.Feed(text.substr(0, split));
  pieces.Feed(text.substr(split));
  fuzz::Check(whole.Rows() >= AnsiScreen::kRows && whole.Rows() <= maxRows, "rows past the limit");
  fuzz::Check(whole.CursorX() >= 1 && whole.CursorX() <= AnsiScreen::kColumns &&
                  whole.CursorY() >= 1 && whole.CursorY() <= AnsiScreen::kRows,
              "cursor off the screen");
  fuzz::Check(whole.Cut() == pieces.Cut() && whole.Ended() == pieces.Ended() &&
                  whole.CursorX() == pieces.CursorX() && whole.CursorY() == pieces.CursorY() &&
                  SameCells(whole, pieces),
              "a split text draws otherwise");
  VideoMemory video;
  for (int top : {-5, 1, whole.Rows() / 2, whole.Rows(), whole.Rows() + 100}) whole.Show(video, top);
  return 0;
}
