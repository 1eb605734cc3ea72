#include "platform/headless.h"

#include <gtest/gtest.h>

#include "platform/video_memory.h"

namespace vext {
namespace {

TEST(ScriptedKeyboard, YieldsTheScriptInOrderThenThrowsInsteadOfBlocking) {
  ScriptedKeyboard keys;
  // An extended key takes two bytes, 0 and then its scan code, so the script holds 2 + 2 + 1 = 5
  // bytes.
  keys.Type("a\r").Extended(scan::F10).Byte(0x84);
  EXPECT_EQ(keys.Remaining(), 5u);
  for (int expected : {int{'a'}, int{'\r'}, 0, 0x44, 0x84}) EXPECT_EQ(keys.ReadKeyByte(), expected);
  EXPECT_TRUE(keys.Empty());
  // An empty script throws, so a test that reads one key too many fails instead of hanging.
  EXPECT_THROW(keys.ReadKeyByte(), KeyScriptExhausted);
}

TEST(RecordingSpeaker, LogsEveryBeepUntilCleared) {
  RecordingSpeaker speaker;
  speaker.Beep(100, 20);
  speaker.Beep(100, 250);
  EXPECT_EQ(speaker.log(), (std::vector<BeepRecord>{{100, 20}, {100, 250}}));
  speaker.Clear();
  EXPECT_TRUE(speaker.log().empty());
}

TEST(HeadlessDisplay, CountsPresents) {
  HeadlessDisplay display;
  VideoMemory video;
  display.Present(video);
  display.Present(video);
  EXPECT_EQ(display.presents(), 2);
}

}  // namespace
}  // namespace vext
