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

#ifdef _WIN32
#include <cstdint>

namespace vext {

// The DOS key bytes of one key press from the Windows console (its virtual key,
// scan code, character and control-key state): one byte for a character, 0 and the
// scan code for an extended key, none for a key with no DOS counterpart (Shift
// alone, ...). Returns the number of bytes put in out.
int DosKeyOfConsoleKey(unsigned virtualKey, unsigned scanCode, wchar_t ch,
                       unsigned long controlState, std::uint8_t out[2]);

}  // namespace vext
#endif
