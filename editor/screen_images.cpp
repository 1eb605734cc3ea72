#include "editor/screen_images.h"

#include <string>
#include <string_view>

namespace vext {
namespace {

// Stand-ins for the block characters, so the pictures below stay readable.
std::uint8_t Glyph(char c) {
  switch (c) {
    case '#': return 0xDB;  // full block
    case '%': return 0xB2;  // dark shade
    case '+': return 0xB1;  // medium shade
    case '.': return 0xB0;  // light shade
    case '_': return 0xDC;  // lower half
    case '`': return 0xDF;  // upper half
    case '[': return 0xDD;  // left half
    case ']': return 0xDE;  // right half
    case '~': return 0xC4;  // horizontal line
    default: return static_cast<std::uint8_t>(c);
  }
}

std::uint8_t Hex(char c) {
  return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10);
}

class Painter {
 public:
  Painter() {
    for (std::size_t i = 0; i + 1 < kScreenBytes; i += 2) {
      image_[i] = ' ';
      image_[i + 1] = 0x0F;  // blank, white on black
    }
  }
  // Art from column x of row y: the stand-ins above, and one hex digit of
  // foreground per cell (a short colour row repeats its last digit); bg is the
  // background of every cell painted.
  void Paint(int x, int y, std::string_view picture, std::string_view colours, int bg = 0) {
    Cells(x, y, picture, colours, bg, true);
  }
  // Text as it stands, coloured the same way.
  void Colour(int x, int y, std::string_view text, std::string_view colours, int bg = 0) {
    Cells(x, y, text, colours, bg, false);
  }
  // Text in one colour, no stand-ins.
  void Text(int x, int y, std::string_view text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size(); ++i)
      Set(x + static_cast<int>(i), y, static_cast<std::uint8_t>(text[i]), attr);
  }
  void Cells(int x, int y, std::string_view cells, std::string_view colours, int bg, bool art) {
    char fg = '7';
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i < colours.size()) fg = colours[i];
      Set(x + static_cast<int>(i), y, art ? Glyph(cells[i]) : static_cast<std::uint8_t>(cells[i]),
          static_cast<std::uint8_t>(Hex(fg) + 16 * bg));
    }
  }
  void Set(int x, int y, std::uint8_t ch, std::uint8_t attr) {
    if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) return;
    std::size_t at = static_cast<std::size_t>(((y - 1) * kScreenColumns + (x - 1)) * 2);
    image_[at] = ch;
    image_[at + 1] = attr;
  }
  std::uint8_t CharAt(int x, int y) const {
    return image_[static_cast<std::size_t>(((y - 1) * kScreenColumns + (x - 1)) * 2)];
  }
  const ScreenImage& image() const { return image_; }

 private:
  ScreenImage image_{};
};

// The logo's letters, one 'X' for each pixel two cells wide.
constexpr std::string_view kLogo[5] = {
    "X...X XXXX X...X XXXXX XXX  XXX X   ",
    "X...X X     X.X    X   X..X  X  X   ",
    ".X.X. XXX    X     X   XXX   X  X   ",
    ".X.X. X     X.X    X   X.X   X  X   ",
    "..X.. XXXX X...X   X   X..X XXX XXXX",
};

void PaintLogo(Painter& p) {
  constexpr int kTop = 9;
  constexpr int kLeft = 5;
  // Light cyan at the top fading to cyan; a dark-grey shade as the shadow.
  constexpr std::uint8_t kRowColour[5] = {11, 11, 3, 3, 3};
  for (int r = 0; r < 5; ++r) {
    for (std::size_t c = 0; c < kLogo[r].size(); ++c) {
      if (kLogo[r][c] != 'X') continue;
      int x = kLeft + static_cast<int>(c) * 2, y = kTop + r;
      p.Set(x, y, 0xDB, kRowColour[r]);
      p.Set(x + 1, y, 0xDB, kRowColour[r]);
    }
  }
  for (int r = 0; r < 5; ++r) {
    for (std::size_t c = 0; c < kLogo[r].size(); ++c) {
      if (kLogo[r][c] != 'X') continue;
      int x = kLeft + static_cast<int>(c) * 2 + 2, y = kTop + r + 1;
      for (int dx = 0; dx < 2; ++dx)
        if (p.CharAt(x - 1 + dx, y) != 0xDB) p.Set(x - 1 + dx, y, 0xB0, 8);
    }
  }
  p.Paint(5, 8, "________________________________________________________________________", "3");
  p.Paint(5, 15, "~~~~~~~~~~~~~~~~~~~", "8");
  p.Text(25, 15, " MCI codes & levels for Renegade BBS ", 0x07);
  p.Paint(62, 15, "~~~~~~~~~~~~~~~~", "8");
}

constexpr MainMenuItem kMenuItems[kMainMenuItems] = {
    {7, "BBS Information", " BBS Information "},
    {27, "MCI Setup ", " MCI Setup  "},
    {42, "Levels Setup", " Levels Setup "},
    {59, "Check screens", " Check screens "},
};

}  // namespace

const MainMenuItem& MainMenuItemAt(int item) { return kMenuItems[item - 1]; }

namespace {

// Row 17, the menu bar: shading at both ends, and each item's marker cell between its
// two separators, followed by its label.
void PaintMenuBar(Painter& p) {
  p.Paint(1, 17, "##%+.", "0", 3);
  p.Paint(76, 17, ".+%##", "0", 3);
  for (const MainMenuItem& item : kMenuItems) {
    p.Paint(item.marker - 1, 17, "[", "b");
    p.Paint(item.marker + 1, 17, "[", "8");
    p.Text(item.marker + 2, 17, item.normal, 0x03);
  }
}

}  // namespace

ScreenImage MainMenuScreen() {
  Painter p;
  PaintLogo(p);
  PaintMenuBar(p);
  // Words cyan, brackets and slashes dark grey, key names light cyan.
  p.Colour(19, 19, "Choose configuration to edit [\x11/\x10/Enter/Esc]",
          std::string(29, '3') + "8b8b8bbbbb8bbb8");
  return p.image();
}

ScreenImage BbsInfoScreen() {
  Painter p;
  // The frame: a bar along the top, shaded bands down both sides, and steps of shade
  // in the lower left corner.
  p.Paint(2, 1, std::string(78, '_'), "3");
  for (int y = 2; y <= 23; ++y) {
    p.Paint(2, y, "#+", "38");
    p.Paint(77, y, ".+#", "833");
  }
  for (int y = 15; y <= 23; ++y) {
    int steps = y - 14;
    std::string shade = std::string(static_cast<std::size_t>(steps / 3), '+') +
                        std::string(static_cast<std::size_t>(steps - steps / 3), '.');
    p.Paint(4, y, shade, "8");
  }
  p.Text(18, 3, "Vextril", 0x0B);
  p.Text(25, 3, " for Renegade version", 0x07);
  p.Colour(7, 6, "1) Path to RENEGADE.DAT :", "f1" + std::string(22, '9') + "7");
  p.Colour(7, 12, "Number of MCIs:", "777777777777778");
  p.Colour(7, 13, "Number of Levels:", "77777777777777778");
  return p.image();
}

}  // namespace vext
