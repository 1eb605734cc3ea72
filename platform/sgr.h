// The console's text carries its colours as SGR sequences (console.cpp writes them);
// a back end that paints attributes itself turns them back into a PC attribute.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace vext {

// std::atoi of one parameter, without copying it into a string of its own.
inline int SgrNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int n = 0;
  // Past five digits the number is no colour, as atoi's would not be.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (n < 100000) n = n * 10 + (text[i] - '0');
  }
  return negative ? -n : n;
}

// The attribute after one SGR sequence's parameters: 0 the console's own colours
// (plain), 30-37 and 90-97 the foreground, 40-47 the background.
inline std::uint16_t ApplySgr(std::uint16_t attr, std::uint16_t plain, std::string_view params) {
  // PC colour of each ANSI colour number (the inverse of the console's table).
  constexpr std::uint16_t kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::size_t i = 0;
  while (i <= params.size()) {
    const std::size_t end = std::min(params.find(';', i), params.size());
    const int n = end > i ? SgrNumber(params.substr(i, end - i)) : 0;
    if (n == 0) attr = plain;
    else if (n >= 30 && n <= 37) attr = (attr & 0xF0) | kPcOfAnsi[n - 30];
    else if (n >= 90 && n <= 97) attr = (attr & 0xF0) | kPcOfAnsi[n - 90] | 0x08;
    else if (n >= 40 && n <= 47) attr = static_cast<std::uint16_t>((attr & 0x0F) | (kPcOfAnsi[n - 40] << 4));
    i = end + 1;
  }
  return attr;
}

}  // namespace vext
