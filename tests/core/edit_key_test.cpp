/*
 * Feeds scripted key bytes to a headless screen and checks what ReadEditKey makes of them. A plain
 * key is one byte; an extended key is a 0 followed by a scan code, and the scan code is then what
 * comes back as the character. A second test checks that the screen is presented once before a key
 * is taken.
 */
#include "core/edit_key.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/screen_probe.h"

namespace vext {
namespace {

struct KeyCase {
  std::vector<std::uint8_t> bytes;
  bool extended;
  EditKey code;
  std::uint8_t ch;
};

TEST(ReadEditKey, DecodesEveryKeyOfTheTable) {
  // '-' and '.' count as digits, and control bytes without a code of their own, such as 0x01, as
  // characters. An extended key outside the table still reports its scan code, with KeyNone.
  const std::vector<KeyCase> cases = {
      {{'a'}, false, KeyChar, 'a'},
      {{'Z'}, false, KeyChar, 'Z'},
      {{'?'}, false, KeyChar, '?'},
      {{0x01}, false, KeyChar, 0x01},
      {{0x84}, false, KeyChar, 0x84},
      {{0xB0}, false, KeyChar, 0xB0},
      {{'7'}, false, KeyDigit, '7'},
      {{'0'}, false, KeyDigit, '0'},
      {{'-'}, false, KeyDigit, '-'},
      {{'.'}, false, KeyDigit, '.'},
      {{' '}, false, KeySpace, ' '},
      {{0x0D}, false, KeyEnter, 0x0D},
      {{0x09}, false, KeyTab, 0x09},
      {{0x08}, false, KeyBackspace, 0x08},
      {{0x1B}, false, KeyEsc, 0x1B},
      {{0, 0x3B}, true, KeyF1, 0x3B},
      {{0, 0x40}, true, KeyF6, 0x40},
      {{0, 0x44}, true, KeyF10, 0x44},
      {{0, 0x5E}, true, KeyCtrlF1, 0x5E},
      {{0, 0x60}, true, KeyCtrlF3, 0x60},
      {{0, 0x0F}, true, KeyShiftTab, 0x0F},
      {{0, 0x48}, true, KeyUp, 0x48},
      {{0, 0x50}, true, KeyDown, 0x50},
      {{0, 0x4D}, true, KeyRight, 0x4D},
      {{0, 0x4B}, true, KeyLeft, 0x4B},
      {{0, 0x53}, true, KeyDel, 0x53},
      {{0, 0x52}, true, KeyIns, 0x52},
      {{0, 0x47}, true, KeyHome, 0x47},
      {{0, 0x4F}, true, KeyEnd, 0x4F},
      {{0, 0x49}, true, KeyPgUp, 0x49},
      {{0, 0x51}, true, KeyPgDn, 0x51},
      // Outside the table: F11, Alt+X, Ctrl+F4 and a scan code 0.
      {{0, 0x85}, true, KeyNone, 0x85},
      {{0, 0x2D}, true, KeyNone, 0x2D},
      {{0, 0x61}, true, KeyNone, 0x61},
      {{0, 0}, true, KeyNone, 0},
  };
  test::HeadlessScreen hs;
  // One set of variables for all keys, as a field editor keeps them: nothing of the
  // previous key may leak into the next.
  bool extended = true;
  // The starting values differ from what the first case expects, so an output that ReadEditKey
  // leaves unset shows up at once.
  EditKey code = KeyRefused;
  std::uint8_t ch = 0xEE;
  for (const KeyCase& c : cases) {
    for (std::uint8_t b : c.bytes) hs.keys.Byte(b);
    ReadEditKey(hs.screen(), extended, code, ch);
    // The cast prints the byte as a number; a std::uint8_t would come out as a character.
    SCOPED_TRACE(testing::Message() << "key byte " << int(c.bytes.back()));
    EXPECT_EQ(extended, c.extended);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ch, c.ch);
    // Both bytes of an extended key must be consumed, or its scan code would be read as the next
    // key.
    EXPECT_TRUE(hs.keys.Empty());
  }
}

TEST(ReadEditKey, PresentsTheScreenBeforeWaiting) {
  test::HeadlessScreen hs;
  hs.keys.Type("x");
  bool extended;
  EditKey code;
  std::uint8_t ch;
  ReadEditKey(hs.screen(), extended, code, ch);
  EXPECT_EQ(hs.display.presents(), 1);
  // The script is used up, so a further read throws instead of waiting.
  EXPECT_THROW(ReadEditKey(hs.screen(), extended, code, ch), KeyScriptExhausted);
}

}  // namespace
}  // namespace vext
