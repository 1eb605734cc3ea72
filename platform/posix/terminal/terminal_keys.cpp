/*
 * Keys from curses become DOS scan codes here through small tables and offsets, with no state
 * kept. A result of -1 means no counterpart: the terminal session then drops a function key, or
 * takes Esc and the character after it as two separate keys.
 */
#include "platform/terminal/terminal_keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstring>

#include "platform/scan_code.h"

namespace vext {

int DosScanCodeOfCursesKey(int key) {
  // xterm's terminfo numbers Shift+Fn as F(12+n), Ctrl+Fn as F(24+n), Alt+Fn as F(48+n).
  if (key >= KEY_F(1) && key <= KEY_F(60)) {
    int n = key - KEY_F(0);
    // Key F(14) gives n = 14, group 1 and f = 2, so the result is ShiftF1 + 1; the highest key let
    // in, F(60), gives group 4, the last table entry.
    int group = (n - 1) / 12;  // 0 plain, 1 shift, 2 ctrl, 3 ctrl+shift, 4 alt
    int f = (n - 1) % 12 + 1;  // 1..12
    static constexpr int kFirst[] = {scan::F1, scan::ShiftF1, scan::CtrlF1, -1, scan::AltF1};
    static constexpr int kF11[] = {scan::F11, scan::ShiftF11, scan::CtrlF11, -1, scan::AltF11};
    if (kFirst[group] < 0) return -1;
    return f <= 10 ? kFirst[group] + f - 1 : kF11[group] + f - 11;
  }
  switch (key) {
    case KEY_UP: return scan::Up;
    case KEY_DOWN: return scan::Down;
    case KEY_LEFT: return scan::Left;
    case KEY_RIGHT: return scan::Right;
    case KEY_HOME: case KEY_A1: case KEY_FIND: return scan::Home;  // PuTTY's Home is Find
    case KEY_END: case KEY_C1: case KEY_SELECT: return scan::End;
    case KEY_PPAGE: case KEY_A3: return scan::PgUp;
    case KEY_NPAGE: case KEY_C3: return scan::PgDn;
    case KEY_B2: return scan::Center;
    case KEY_IC: return scan::Ins;
    case KEY_DC: return scan::Del;
    case KEY_BTAB: return scan::ShiftTab;
    default: return -1;
  }
}

int DosScanCodeOfAltKey(int c) {
  // Scan codes follow the keyboard rows: QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
  static constexpr const char* kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kRowStart[] = {scan::AltQ, scan::AltA, scan::AltZ};
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  // This also stops 0, which strchr would find at the first row's terminating null and turn into a
  // code.
  if (c < 'A' || c > 'Z') return -1;
  for (int r = 0; r < 3; ++r) {
    const char* at = std::strchr(kRows[r], c);
    if (at) return kRowStart[r] + static_cast<int>(at - kRows[r]);
  }
  return -1;
}

}  // namespace vext
