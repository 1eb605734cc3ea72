// The host's prompt strings: the first 4166 bytes of STRING.DAT (read only). Items
// 74..129 of the catalogue lie in item order without gaps.
#pragma once

#include "core/fixed_record.h"

namespace vext {

struct PromptStrings : FixedRecord<4166> {
  // Where prompt item 74..129 lies. Items 78 and 91 are one character at their
  // offset; the others are TextFields (PromptText).
  static constexpr bool IsPromptChar(int item) { return item == 78 || item == 91; }
  static constexpr std::uint16_t PromptOffset(int item) {
    if (item <= 77) return static_cast<std::uint16_t>(81 * (item - 74));
    if (item == 78) return 324;
    if (item <= 90) return static_cast<std::uint16_t>(325 + 81 * (item - 79));
    if (item == 91) return 1297;
    if (item <= 125) return static_cast<std::uint16_t>(1298 + 81 * (item - 92));
    if (item <= 128) return static_cast<std::uint16_t>(4052 + 11 * (item - 126));
    return 4085;
  }
  static constexpr TextField PromptText(int item) {
    return TextField{PromptOffset(item),
                     static_cast<std::uint8_t>(item >= 126 && item <= 128 ? 10 : 80)};
  }
};

}  // namespace vext
