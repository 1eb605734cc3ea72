#include "editor/hint_line.h"

#include <string>

#include "core/strings.h"

namespace vext {

void WriteHintLine(EditorContext& ctx, int x, int y, std::string_view text) {
  // Padding reaches column 77; a '#' takes no cell, so each one ends the line a cell
  // earlier, as the hint texts expect.
  std::size_t width = x < 78 ? static_cast<std::size_t>(78 - x) : 0;
  std::string line = PadRight(text, width, ' ');
  Screen& screen = ctx.screen;
  screen.video.SetCursor(x, y);
  bool highlight = false;
  for (char c : line) {
    std::uint8_t fg;
    switch (c) {
      case ':': fg = 0; break;
      case '[': highlight = true; fg = 8; break;
      case ']': highlight = false; fg = 8; break;
      case '/': fg = 8; break;
      case '#': highlight = !highlight; continue;
      default: fg = highlight ? 15 : 7; break;
    }
    WriteColour(screen, 1, fg, false, std::string_view(&c, 1));
  }
}

}  // namespace vext
