#include "tests/support/screen_probe.h"

#include <algorithm>

namespace vext::test {

std::string RowText(const VideoMemory& video, int y) { return TextAt(video, 1, y, kScreenColumns); }

std::string TextAt(const VideoMemory& video, int x, int y, int len) {
  std::string text;
  // Cells run on from row to row, so a long read continues on the next line and stops at the end
  // of the screen.
  int cell = (y - 1) * kScreenColumns + (x - 1);
  for (int i = 0; i < len; ++i, ++cell) {
    if (cell < 0 || cell >= kScreenColumns * kScreenRows) break;
    text.push_back(static_cast<char>(video.Bytes()[cell * 2]));
  }
  return text;
}

std::uint8_t AttrAt(const VideoMemory& video, int x, int y) { return video.AttrAt(x, y); }

std::string ScreenDump(const VideoMemory& video) {
  std::string dump;
  for (int y = 1; y <= kScreenRows; ++y) {
    std::string row = RowText(video, y);
    // For a blank row find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    dump += row;
    if (y < kScreenRows) dump += '\n';
  }
  return dump;
}

HeadlessScreen::HeadlessScreen() : screen_(&own_) { Wire(); }

HeadlessScreen::HeadlessScreen(Screen& external) : screen_(&external) { Wire(); }

// The screen keeps pointers to this object's members, so an external screen must not use them
// after this object is gone.
void HeadlessScreen::Wire() {
  screen_->keyboard = &keys;
  screen_->display = &display;
  screen_->speaker = &speaker;
}

void PressKeys(ScriptedKeyboard& keys, std::string_view script,
               std::initializer_list<std::pair<char, std::uint8_t>> extended) {
  for (char c : script) {
    const auto* named = std::find_if(extended.begin(), extended.end(),
                                     [c](const auto& key) { return key.first == c; });
    if (named != extended.end())
      keys.Extended(named->second);
    else
      keys.Type(std::string_view(&c, 1));
  }
}

}  // namespace vext::test
