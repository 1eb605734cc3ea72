/*
 * Checks a text screen of 80 columns by 25 rows, stored row by row as pairs of a character byte
 * and an attribute byte, along with its cursor. Coordinates count from 1. The tests write through
 * SetCell and compare the raw bytes, so the memory layout is fixed as well as the accessors.
 */
#include "platform/video_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace vext {
namespace {

TEST(VideoMemory, StartsBlankLightGreyWithTheCursorHomeAndVisible) {
  VideoMemory video;
  for (int i = 0; i < kScreenBytes; i += 2) {
    ASSERT_EQ(video.Bytes()[i], ' ');
    ASSERT_EQ(video.Bytes()[i + 1], 0x07);
  }
  EXPECT_EQ(video.CursorX(), 1);
  EXPECT_EQ(video.CursorY(), 1);
  EXPECT_TRUE(video.CursorVisible());
}

TEST(VideoMemory, CellsLieAtTheirByteOffsets) {
  VideoMemory video;
  video.SetCell(1, 1, 'a', 0x1F);
  video.SetCell(80, 1, 'b', 0x20);
  video.SetCell(1, 2, 'c', 0x30);
  video.SetCell(80, 25, 'd', 0x40);
  // A cell's offset is ((y - 1) * 80 + (x - 1)) * 2: (80, 1) gives 158, (1, 2) gives 160 and (80,
  // 25) gives (1920 + 79) * 2 = 3998.
  EXPECT_EQ(video.Bytes()[0], 'a');
  EXPECT_EQ(video.Bytes()[1], 0x1F);
  EXPECT_EQ(video.Bytes()[158], 'b');
  EXPECT_EQ(video.Bytes()[160], 'c');
  EXPECT_EQ(video.Bytes()[3998], 'd');
  EXPECT_EQ(video.Bytes()[3999], 0x40);
  EXPECT_EQ(video.CharAt(80, 25), 'd');
  EXPECT_EQ(video.AttrAt(1, 2), 0x30);
}

TEST(VideoMemory, PositionsOffTheScreenAreIgnoredAndReadBlank) {
  VideoMemory video;
  const VideoMemory before = video;
  // One step off each edge, then both negative. Without a check on x, (81, 1) would land on offset
  // 160, the first cell of row 2.
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}}) {
    video.SetCell(x, y, 'X', 0x4E);
    EXPECT_EQ(video.CharAt(x, y), ' ');
    EXPECT_EQ(video.AttrAt(x, y), 0x07);
    video.SetCursor(x, y);
  }
  EXPECT_TRUE(std::equal(video.Bytes(), video.Bytes() + kScreenBytes, before.Bytes()));
  EXPECT_EQ(video.CursorX(), 1);
  EXPECT_EQ(video.CursorY(), 1);
}

TEST(VideoMemory, ClearBlanksInTheGivenAttributeAndHomesTheCursor) {
  VideoMemory video;
  video.SetCell(10, 10, 'Q', 0x4F);
  video.SetCursor(80, 25);
  video.Clear(0x1E);
  EXPECT_EQ(video.CharAt(10, 10), ' ');
  EXPECT_EQ(video.AttrAt(10, 10), 0x1E);
  EXPECT_EQ(video.CursorX(), 1);
  EXPECT_EQ(video.CursorY(), 1);
}

}  // namespace
}  // namespace vext
