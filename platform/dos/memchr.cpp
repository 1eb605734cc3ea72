// memchr in place of newlib's, whose word-at-a-time loop begins and ends with more
// work than the tool's short searches (names, lines, a code every few dozen bytes)
// repay. P's own scan copies as it searches (tool/plain_run.h).
#include <cstddef>

extern "C" void* memchr(const void* s, int c, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(s);
  const auto ch = static_cast<unsigned char>(c);
  for (; n >= 4; n -= 4, p += 4) {
    if (p[0] == ch) return const_cast<unsigned char*>(p);
    if (p[1] == ch) return const_cast<unsigned char*>(p + 1);
    if (p[2] == ch) return const_cast<unsigned char*>(p + 2);
    if (p[3] == ch) return const_cast<unsigned char*>(p + 3);
  }
  for (; n > 0; --n, ++p) {
    if (*p == ch) return const_cast<unsigned char*>(p);
  }
  return nullptr;
}
