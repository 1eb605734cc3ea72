/*
 * Upper-cases, formats, pads, cuts and parses short texts by plain byte rules, with no locale
 * involved; UpperCaseInPlace changes its argument, the others return a new value.
 */
#include "core/strings.h"

#include <charconv>
#include <limits>

namespace vext {

void UpperCaseInPlace(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string UpperCase(std::string_view s) {
  std::string copy(s);
  UpperCaseInPlace(copy);
  return copy;
}

std::string IntToStr(std::int32_t value) {
  // "-2147483648" takes 11 of the 12 bytes, so to_chars has room for any value; it writes no
  // terminator, hence the length from result.ptr.
  char buffer[12];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string PadRight(std::string_view s, std::size_t width, char fill) {
  if (s.size() >= width) return std::string(s.substr(0, width));
  std::string padded(s);
  padded.append(width - s.size(), fill);
  return padded;
}

std::string CutTo255(std::string_view s) { return std::string(s.substr(0, 255)); }

std::int32_t WholeNumberValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (i == text.size()) return 0;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // 2147483648 passes for the sake of "-2147483648"; without the sign the check after the loop
    // gives 0. Stopping here also keeps long input from overflowing value.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace vext
