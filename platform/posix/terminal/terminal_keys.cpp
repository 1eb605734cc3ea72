#include "platform/terminal/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstring>

namespace vext {

int DosScanCodeOfCursesKey(int key) {
  // xterm's terminfo numbers Shift+Fn as F(12+n), Ctrl+Fn as F(24+n), Alt+Fn as F(48+n).
  if (key >= KEY_F(1) && key <= KEY_F(60)) {
    int n = key - KEY_F(0);
    int group = (n - 1) / 12;  // 0 plain, 1 shift, 2 ctrl, 3 ctrl+shift, 4 alt
    int f = (n - 1) % 12 + 1;  // 1..12
    static constexpr int kFirst[] = {0x3B, 0x54, 0x5E, -1, 0x68};
    static constexpr int kF11[] = {0x85, 0x87, 0x89, -1, 0x8B};
    if (kFirst[group] < 0) return -1;
    return f <= 10 ? kFirst[group] + f - 1 : kF11[group] + f - 11;
  }
  switch (key) {
    case KEY_UP: return 0x48;
    case KEY_DOWN: return 0x50;
    case KEY_LEFT: return 0x4B;
    case KEY_RIGHT: return 0x4D;
    case KEY_HOME: case KEY_A1: case KEY_FIND: return 0x47;  // PuTTY's Home is Find
    case KEY_END: case KEY_C1: case KEY_SELECT: return 0x4F;
    case KEY_PPAGE: case KEY_A3: return 0x49;
    case KEY_NPAGE: case KEY_C3: return 0x51;
    case KEY_B2: return 0x4C;
    case KEY_IC: return 0x52;
    case KEY_DC: return 0x53;
    case KEY_BTAB: return 0x0F;
    default: return -1;
  }
}

int DosScanCodeOfAltKey(int c) {
  // Scan codes follow the keyboard rows: QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
  static constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kRowStart[] = {0x10, 0x1E, 0x2C};
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  if (c < 'A' || c > 'Z') return -1;
  for (int r = 0; r < 3; ++r) {
    const char* at = std::strchr(kRows[r], c);
    if (at) return kRowStart[r] + static_cast<int>(at - kRows[r]);
  }
  return -1;
}

}  // namespace vext
