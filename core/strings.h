// String helpers shared by both programs. Texts are raw CP437 bytes; upper-casing
// maps a..z only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vext {

void UpperCaseInPlace(std::string& s);
std::string UpperCase(std::string_view s);
// Decimal text without padding (at most 11 characters).
std::string IntToStr(std::int32_t value);
// s followed by fill up to width characters; a longer s is cut to width.
std::string PadRight(std::string_view s, std::size_t width, char fill);
// Cuts to the 255 characters a string[255] holds.
std::string CutTo255(std::string_view s);
// The value of text as a whole decimal number, leading blanks skipped, an optional
// '-' sign; empty text, any other character or a value outside 32 bits give 0.
std::int32_t WholeNumberValue(std::string_view text);

}  // namespace vext
