// Painting text into a screen image cell by cell, for the pictures built at start-up;
// cells outside the screen are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/screen.h"

namespace vext {

constexpr std::uint8_t Attr(std::uint8_t fg, std::uint8_t bg) {
  return static_cast<std::uint8_t>(fg + 16 * bg);
}

inline void PaintText(ScreenImage& image, int x, int y, std::string_view text,
                      std::uint8_t attr) {
  for (char c : text) {
    if (x >= 1 && x <= kScreenColumns && y >= 1 && y <= kScreenRows) {
      const auto at = static_cast<std::size_t>(((y - 1) * kScreenColumns + (x - 1)) * 2);
      image[at] = static_cast<std::uint8_t>(c);
      image[at + 1] = attr;
    }
    ++x;
  }
}

}  // namespace vext
