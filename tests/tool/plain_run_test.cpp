// Both ways of copying a run of plain bytes, on every system: the DOS build's
// word-at-a-time loop runs here too, under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tool/plain_run.h"

namespace vext::test {
namespace {

using CopyFn = const char* (*)(const char*, const char*, char*);

struct Way {
  const char* name;
  CopyFn copy;
};
const Way kWays[] = {{"search", CopyToAmpersandBySearch}, {"words", CopyToAmpersandByWords}};

// Runs of every length up to a few words, at every alignment, with the '&' at every
// place in them or only the stop after them, among bytes that sit next to '&' in value
// or that the has-zero-byte trick could take for one ('\'' just above it, the same low
// bits with the high bit set, 0 and FFh).
TEST(PlainRunTest, StopsAtTheFirstAmpersand) {
  const std::string fillers = std::string("x'%\xA6\xFF") + '\0';
  for (const Way& way : kWays)
    for (char filler : fillers)
      for (std::size_t align = 0; align < 4; ++align)
        for (std::size_t length = 0; length <= 40; ++length)
          for (std::size_t amp = 0; amp <= length; ++amp) {
            std::vector<char> buffer(align + length + 40, filler);
            char* p = buffer.data() + align;
            p[length] = '&';
            p[amp] = '&';
            if (amp + 2 < length) p[amp + 2] = '&';  // a second one after it
            std::vector<char> out(length + 40, '?');
            const char* got = way.copy(p, p + length, out.data());
            ASSERT_EQ(got - p, static_cast<std::ptrdiff_t>(amp))
                << way.name << " filler " << int(filler) << " align " << align << " length "
                << length;
            ASSERT_TRUE(std::equal(static_cast<const char*>(p), got, out.data()))
                << way.name << " length " << length;
          }
}

}  // namespace
}  // namespace vext::test
