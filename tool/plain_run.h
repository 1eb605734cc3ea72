// The run of plain bytes up to the next '&', copied as it is found: the inner loop of
// command P. Both ways are built everywhere (the tests run each); P takes the one that
// is cheaper on its system.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform_kind.h"

namespace vext {

// Each copies the bytes from p up to the first '&' to out and gives its place; the
// byte at end must be an '&' (the caller's stop). They read and write up to 32 bytes
// past the '&': p's buffer must be readable, and out's writable, that far.

// The C library's search, then one copy: vector code on the native systems.
inline const char* CopyToAmpersandBySearch(const char* p, const char* end, char* out) {
  const void* amp = std::memchr(p, '&', static_cast<std::size_t>(end - p));
  const char* q = amp ? static_cast<const char*>(amp) : end;
  const auto n = static_cast<std::size_t>(q - p);
  // Two calls: the one of a constant size is a few moves in place.
  if (n <= 32)
    std::memcpy(out, p, 32);
  else
    std::memcpy(out, p, n);
  return q;
}

// Four bytes at a time, each word stored as soon as it is loaded and tested for an '&'
// with the has-zero-byte trick: one pass where the search and the copy took two (the
// i386 has no vector unit, and a call and a copy per run cost more than the run).
inline const char* CopyToAmpersandByWords(const char* p, const char* /*end*/, char* out) {
  constexpr std::uint32_t kOnes = 0x01010101, kHighs = 0x80808080;
  constexpr std::uint32_t kAmpersands = 0x26262626;
  // The lowest '&' byte of w, marked by its high bit; exact for the first one.
  const auto ampersands = [](std::uint32_t w) {
    const std::uint32_t x = w ^ kAmpersands;
    return (x - kOnes) & ~x & kHighs;
  };
  const auto first = [](std::uint32_t marks) {
    return static_cast<std::size_t>(std::endian::native == std::endian::little
                                        ? std::countr_zero(marks)
                                        : std::countl_zero(marks)) /
           8;
  };
  for (std::size_t i = 0;; i += 8) {
    std::uint32_t w0, w1;
    std::memcpy(&w0, p + i, 4);
    std::memcpy(out + i, &w0, 4);
    if (const std::uint32_t m = ampersands(w0)) return p + i + first(m);
    std::memcpy(&w1, p + i + 4, 4);
    std::memcpy(out + i + 4, &w1, 4);
    if (const std::uint32_t m = ampersands(w1)) return p + i + 4 + first(m);
  }
}

// A text followed by 32 readable bytes, to out, which has as many writable past n.
inline void CopyPaddedText(char* out, const char* text, std::size_t n) {
#if defined(VEXT_DOS_BUILD)
  // rep movsd of the words n covers: the i386 moves a fixed 32 bytes a word at a time.
  std::size_t words = (n + 3) / 4;
  asm volatile("rep movsl" : "+D"(out), "+S"(text), "+c"(words) : : "memory");
#else
  if (n <= 32)
    std::memcpy(out, text, 32);
  else
    std::memcpy(out, text, n);
#endif
}

inline const char* CopyToAmpersand(const char* p, const char* end, char* out) {
  if constexpr (kPlatform == PlatformKind::Dos)
    return CopyToAmpersandByWords(p, end, out);
  else
    return CopyToAmpersandBySearch(p, end, out);
}

}  // namespace vext
