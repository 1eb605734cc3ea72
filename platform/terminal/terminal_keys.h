// The terminal's keys as DOS keys: the scan code of each curses function key, and
// of Alt+letter (which terminals send as Esc and the letter).
#pragma once

namespace vext {

// The DOS scan code of curses key code key (KEY_UP, KEY_F(1), ...), or -1 when the
// key has none and is dropped.
int DosScanCodeOfCursesKey(int key);
// The DOS scan code of Alt with character c (a letter in either case), or -1.
int DosScanCodeOfAltKey(int c);

}  // namespace vext
