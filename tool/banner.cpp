#include "tool/banner.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "generated/vext_version.h"

namespace vext {

namespace {

constexpr int kBannerRows = 10;
constexpr int kColumns = 80;
using BannerImage = std::array<std::uint8_t, kBannerRows * kColumns * 2>;

constexpr std::uint8_t kRule = 0xC4;

void Put(BannerImage& image, int x, int y, std::uint8_t ch, std::uint8_t attr) {
  std::size_t at = static_cast<std::size_t>(((y - 1) * kColumns + (x - 1)) * 2);
  image[at] = ch;
  image[at + 1] = attr;
}

void PutText(BannerImage& image, int x, int y, std::string_view text, std::uint8_t attr) {
  for (char c : text) Put(image, x++, y, static_cast<std::uint8_t>(c), attr);
}

void PutRun(BannerImage& image, int x1, int x2, int y, std::uint8_t ch, std::uint8_t attr) {
  for (int x = x1; x <= x2; ++x) Put(image, x, y, ch, attr);
}

// The letters of the logo, six rows each: '#' full block, '^' upper half, '_' lower
// half; blanks stay black.
struct LogoLetter {
  std::string_view rows[6];
};
constexpr LogoLetter kLetters[] = {
    {{"##   ##", "##   ##", "##   ##", "^## ##^", " ^###^ ", "  ^#^  "}},  // V
    {{"######", "##    ", "##### ", "##    ", "##    ", "######"}},        // E
    {{"##   ##", "^## ##^", " ^###^ ", " _###_ ", "_## ##_", "##   ##"}},  // X
    {{"######", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  "}},        // T
    {{"###### ", "##   ##", "###### ", "## ##  ", "##  ## ", "##   ##"}},  // R
    {{"##", "##", "##", "##", "##", "##"}},                                  // I
    {{"##    ", "##    ", "##    ", "##    ", "##    ", "######"}},        // L
};
constexpr int kLetterGap = 2;
// Rows 3 to 8 shade from white at the top to blue at the bottom.
constexpr std::uint8_t kLetterAttr[6] = {0x0F, 0x0F, 0x07, 0x09, 0x09, 0x01};
// Shaded bars left and right of the letters, light towards the letters.
constexpr std::uint8_t kBarGlyphs[3] = {0xB0, 0xB1, 0xB2};
constexpr std::uint8_t kBarAttr[3] = {0x01, 0x09, 0x09};

std::uint8_t LogoGlyph(char c) {
  switch (c) {
    case '#': return 0xDB;
    case '^': return 0xDF;
    case '_': return 0xDC;
    default: return ' ';
  }
}

void PaintLogo(BannerImage& image) {
  int width = -kLetterGap;
  for (const LogoLetter& letter : kLetters)
    width += static_cast<int>(letter.rows[0].size()) + kLetterGap;
  const int left = (kColumns - width) / 2 + 1;
  const int right = left + width - 1;

  int x = left;
  for (const LogoLetter& letter : kLetters) {
    for (int row = 0; row < 6; ++row) {
      std::string_view text = letter.rows[row];
      for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint8_t glyph = LogoGlyph(text[i]);
        if (glyph != ' ') Put(image, x + static_cast<int>(i), row + 3, glyph, kLetterAttr[row]);
      }
    }
    x += static_cast<int>(letter.rows[0].size()) + kLetterGap;
  }

  // A thin frame above and below, the bars beside.
  PutRun(image, left - 6, right + 6, 2, 0xDC, 0x08);
  PutRun(image, left - 6, right + 6, 9, 0xDF, 0x08);
  for (int y = 3; y <= 8; ++y) {
    for (int i = 0; i < 3; ++i) {
      Put(image, left - 6 + i, y, kBarGlyphs[i], kBarAttr[i]);
      Put(image, right + 6 - i, y, kBarGlyphs[i], kBarAttr[i]);
    }
  }
}

BannerImage PaintBanner() {
  BannerImage image{};
  for (int y = 1; y <= kBannerRows; ++y) PutRun(image, 1, kColumns, y, ' ', 0x07);

  Put(image, 1, 1, '-', 0x08);
  PutRun(image, 2, 77, 1, kRule, 0x08);
  PutRun(image, 78, 79, 1, '-', 0x08);

  PaintLogo(image);

  Put(image, 1, 10, '-', 0x08);
  PutRun(image, 2, 16, 10, kRule, 0x08);
  PutText(image, 17, 10, " Vextril ", 0x09);
  PutText(image, 26, 10, "for", 0x01);
  PutText(image, 29, 10, " Renegade ", 0x09);
  Put(image, 39, 10, kRule, 0x08);
  PutText(image, 41, 10, "Version", 0x09);
  PutRun(image, 65, 78, 10, kRule, 0x08);
  PutRun(image, 79, 80, 10, '-', 0x08);

  // The version text goes over the image, as the program writes it after the copy.
  PutText(image, 49, 10, kVersionText, 0x0F);
  return image;
}

}  // namespace

void DrawBanner(RunContext& ctx) {
  const BannerImage image = PaintBanner();
  Console& out = ctx.console;
  for (int y = 0; y < kBannerRows; ++y) {
    const std::uint8_t* row = &image[static_cast<std::size_t>(y * kColumns * 2)];
    // Blanks on black at the end of a row show nothing and are not sent.
    int end = kColumns;
    while (end > 0 && row[(end - 1) * 2] == ' ' && (row[(end - 1) * 2 + 1] & 0x70) == 0) --end;
    int x = 0;
    while (x < end) {
      std::uint8_t attr = row[x * 2 + 1];
      std::string run;
      while (x < end && row[x * 2 + 1] == attr) run.push_back(static_cast<char>(row[2 * x++]));
      out.Write(run, attr);
    }
    out.EndLine();
  }
  out.EndLine();
}

}  // namespace vext
