// The editor's key codes and the decoder that turns DOS key bytes into them.
#pragma once

#include <cstdint>

#include "core/screen.h"

namespace vext {

enum EditKey : std::uint8_t {
  KeyNone = 0,  // an extended key outside the table
  KeyF1 = 1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10,
  KeyCtrlF1 = 11, KeyCtrlF2, KeyCtrlF3,
  KeyEnter = 16, KeyTab, KeyShiftTab, KeyBackspace, KeyUp, KeyDown, KeyRight, KeyLeft,
  KeyDel, KeyIns, KeyHome, KeyEnd, KeyPgUp, KeyPgDn, KeyEsc, KeyChar, KeyDigit, KeySpace,
  KeyRefused = 34,
};

// Waits for one key. Extended keys give extended = true and ch = the scan code; an
// extended key outside the table gives KeyNone.
void ReadEditKey(Screen& screen, bool& extended, EditKey& code, std::uint8_t& ch);

}  // namespace vext
