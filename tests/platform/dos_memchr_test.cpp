// The DOS build's memchr (platform/dos/memchr.cpp), compiled here under another name
// and held against the C library's.
#include <cstring>
#define memchr DosMemchr
#include "platform/dos/memchr.cpp"
#undef memchr

#include <gtest/gtest.h>

namespace {

TEST(DosMemchrTest, AsTheCLibrarysForEveryLengthAndPlace) {
  // '&' twice (the first must win), a byte above 127, and a NUL.
  const unsigned char text[] = "ab&cd\xE9" "efg&h\0ij&klmnop";
  for (std::size_t start = 0; start < 4; ++start) {
    for (std::size_t n = 0; start + n <= sizeof text; ++n) {
      for (const int c : {int{'&'}, 0xE9, 0, int{'p'}, int{'z'}, 0x100 | '&'}) {
        EXPECT_EQ(DosMemchr(text + start, c, n), std::memchr(text + start, c, n))
            << "start " << start << ", length " << n << ", byte " << c;
      }
    }
  }
}

}  // namespace
