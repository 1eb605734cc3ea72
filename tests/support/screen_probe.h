// Headless screens for editor tests: scripted keys in, cells and beeps out.
//
//   HeadlessScreen hs;                       // or HeadlessScreen hs(context.screen);
//   hs.keys.Type("abc").Extended(scan::Left).Type("\r");
//   EditField(hs.screen(), text, 10, 10, 5, 3, 'T', FieldPad);
//   EXPECT_EQ(TextAt(hs.video(), 5, 3, 3), "abc");
//   EXPECT_EQ(hs.speaker.log(), (std::vector<BeepRecord>{{100, 20}}));
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/screen.h"
#include "platform/headless.h"
#include "platform/video_memory.h"

namespace vext::test {

// The 80 character bytes of row y (1..25).
std::string RowText(const VideoMemory& video, int y);
// len character bytes from (x, y) on; a run past column 80 continues on the next row,
// and stops at the end of the screen.
std::string TextAt(const VideoMemory& video, int x, int y, int len);
std::uint8_t AttrAt(const VideoMemory& video, int x, int y);
// The whole screen as 25 rows joined by '\n', trailing blanks of each row cut: for
// failure messages.
std::string ScreenDump(const VideoMemory& video);

// Queues a key script: each character that extended names becomes that extended key
// (0 and its scan code), every other character is typed as it stands.
void PressKeys(ScriptedKeyboard& keys, std::string_view script,
               std::initializer_list<std::pair<char, std::uint8_t>> extended);

// A keyboard, display and speaker wired to a screen: either its own, or one that
// lives elsewhere (an EditorContext's). It must outlive the screen's use.
class HeadlessScreen {
 public:
  HeadlessScreen();
  explicit HeadlessScreen(Screen& external);
  HeadlessScreen(const HeadlessScreen&) = delete;
  HeadlessScreen& operator=(const HeadlessScreen&) = delete;

  Screen& screen() { return *screen_; }
  VideoMemory& video() { return screen_->video; }
  const VideoMemory& video() const { return screen_->video; }

  std::string Row(int y) const { return RowText(video(), y); }
  std::string Text(int x, int y, int len) const { return TextAt(video(), x, y, len); }
  std::uint8_t Attr(int x, int y) const { return AttrAt(video(), x, y); }
  const std::vector<BeepRecord>& Beeps() const { return speaker.log(); }

  ScriptedKeyboard keys;
  HeadlessDisplay display;
  RecordingSpeaker speaker;

 private:
  void Wire();
  Screen own_;
  Screen* screen_;
};

}  // namespace vext::test
