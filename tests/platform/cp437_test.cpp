#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace vext {
namespace {

TEST(Cp437Test, Glyphs) {
  const struct {
    std::uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x00, " "},  {0x01, "☺"}, {0x0A, "◙"}, {0x0D, "♪"}, {0x1A, "→"}, {0x1B, "←"},
      {0x1F, "▼"}, {'A', "A"},  {0x7F, "⌂"}, {0x80, "Ç"}, {0xB0, "░"}, {0xC4, "─"},
      {0xDB, "█"}, {0xE0, "α"}, {0xE1, "ß"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(c.byte), c.utf8) << int(c.byte);
  }
  EXPECT_EQ(Cp437ToUnicode(0xE0), U'\u03B1');
  EXPECT_EQ(Cp437StringToUtf8("0.5\xE0\x01"), "0.5α☺");
}

TEST(Cp437Test, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(b))), b) << b;
    // Every glyph is one printable character: no control byte, no ESC.
    const std::string_view g = Cp437ToUtf8(static_cast<std::uint8_t>(b));
    ASSERT_FALSE(g.empty());
    EXPECT_GE(static_cast<unsigned char>(g[0]), 0x20) << b;
  }
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta, as some fonts show 0xE1
  EXPECT_EQ(UnicodeToCp437(U'\u4E00'), -1);
  // Box drawing that CP437 lacks (heavy lines), beside glyphs it has.
  EXPECT_EQ(UnicodeToCp437(U'\u2501'), -1);
  EXPECT_EQ(UnicodeToCp437(U'\u25FF'), -1);
}

}  // namespace
}  // namespace vext
