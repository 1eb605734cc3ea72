#include "editor/hint_line.h"

#include <gtest/gtest.h>

#include "tests/support/screen_probe.h"

namespace vext {
namespace {

TEST(HintLineTest, ColoursKeysAndPadsToColumn77) {
  EditorContext ctx;
  test::HeadlessScreen hs(ctx.screen);
  hs.video().Clear();
  WriteHintLine(ctx, 3, 25, "[F2] Insert #Q#uit: x/y");
  EXPECT_EQ(hs.Text(3, 25, 22), "[F2] Insert Quit: x/y ");
  // '[' ']' '/' dark grey, keys white, other text light grey, ':' black; all on blue.
  const std::uint8_t expected[] = {0x18, 0x1F, 0x1F, 0x18, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17,
                                   0x17, 0x1F, 0x17, 0x17, 0x17, 0x10, 0x17, 0x17, 0x18, 0x17};
  for (int i = 0; i < 21; ++i) EXPECT_EQ(hs.Attr(3 + i, 25), expected[i]) << "column " << 3 + i;
  // 75 characters padded, two of them '#': the line ends two cells short of 77.
  EXPECT_EQ(hs.Attr(75, 25), 0x17);
  EXPECT_EQ(hs.Attr(76, 25), 0x07);
  EXPECT_EQ(hs.Attr(78, 25), 0x07);
}

}  // namespace
}  // namespace vext
