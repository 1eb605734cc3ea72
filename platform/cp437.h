// Code page 437 to Unicode: the glyph every byte shows on a PC screen, control
// bytes included (0x01 is a smiley, 0x1B an arrow), so no byte reaches a terminal raw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vext {

// The Unicode code point of the glyph of byte b.
char32_t Cp437ToUnicode(std::uint8_t b);
// The UTF-8 encoding of the glyph of byte b.
std::string_view Cp437ToUtf8(std::uint8_t b);
// Every byte of text through the glyph table.
std::string Cp437StringToUtf8(std::string_view text);
// The byte whose glyph is code point c, or -1 when none.
int UnicodeToCp437(char32_t c);

}  // namespace vext
