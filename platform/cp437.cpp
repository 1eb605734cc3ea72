#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace vext {

namespace {

// The glyph of every byte as the PC's character generator draws it. 00h is drawn as a
// blank.
constexpr std::array<char32_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

struct Utf8Glyph {
  char bytes[4];
  std::uint8_t length;
};

constexpr Utf8Glyph EncodeUtf8(char32_t c) {
  Utf8Glyph g{};
  if (c < 0x80) {
    g.bytes[0] = static_cast<char>(c);
    g.length = 1;
  } else if (c < 0x800) {
    g.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
    g.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 2;
  } else {
    g.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
    g.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    g.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
    g.length = 3;
  }
  return g;
}

constexpr std::array<Utf8Glyph, 256> BuildUtf8Table() {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t b = 0; b < 256; ++b) table[b] = EncodeUtf8(kGlyphs[b]);
  return table;
}

constexpr std::array<Utf8Glyph, 256> kUtf8 = BuildUtf8Table();

// Other code points that fonts and terminals use for the same glyphs.
struct Alias {
  char32_t code;
  std::uint8_t byte;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // Greek beta for sharp s
    {0x03BC, 0xE6},  // Greek mu for micro sign
    {0x2126, 0xEA},  // ohm sign for Omega
    {0x2205, 0xED},  // empty set for phi
    {0x2208, 0xEE},  // element of for epsilon
};

// Every code point with its byte, sorted by code point for a binary search: the glyphs
// from byte 01h up, then the aliases, so that where two share one the first wins.
struct Reverse {
  char32_t code;
  std::uint8_t byte;
};
constexpr std::size_t kReverseCount = 255 + std::size(kAliases);

constexpr std::array<Reverse, kReverseCount> BuildReverse() {
  std::array<Reverse, kReverseCount> table{};
  std::size_t n = 0;
  for (std::size_t b = 1; b < 256; ++b) table[n++] = {kGlyphs[b], static_cast<std::uint8_t>(b)};
  for (const Alias& a : kAliases) table[n++] = {a.code, a.byte};
  // Insertion sort: stable, and constexpr.
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && table[j - 1].code > table[j].code; --j) {
      std::swap(table[j - 1], table[j]);
    }
  }
  return table;
}

constexpr std::array<Reverse, kReverseCount> kReverse = BuildReverse();

// The box-drawing and block range, U+2500 to U+25FF, where most of the upper half's
// glyphs are, looked up at once (0: none there).
constexpr char32_t kBoxFirst = 0x2500;
constexpr std::array<std::uint8_t, 256> BuildBoxes() {
  std::array<std::uint8_t, 256> boxes{};
  for (std::size_t i = kReverseCount; i-- > 0;) {
    if (kReverse[i].code >= kBoxFirst && kReverse[i].code < kBoxFirst + 256) {
      boxes[kReverse[i].code - kBoxFirst] = kReverse[i].byte;
    }
  }
  return boxes;
}
constexpr std::array<std::uint8_t, 256> kBoxes = BuildBoxes();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t b) { return kGlyphs[b]; }

std::string_view Cp437ToUtf8(std::uint8_t b) {
  const Utf8Glyph& g = kUtf8[b];
  return {g.bytes, g.length};
}

std::string Cp437StringToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char c : text) out += Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

int UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
  if (c >= kBoxFirst && c < kBoxFirst + 256) {
    const std::uint8_t b = kBoxes[c - kBoxFirst];
    return b != 0 ? b : -1;
  }
  const auto* it = std::lower_bound(kReverse.begin(), kReverse.end(), c,
                                    [](const Reverse& r, char32_t code) { return r.code < code; });
  return it != kReverse.end() && it->code == c ? it->byte : -1;
}

}  // namespace vext
