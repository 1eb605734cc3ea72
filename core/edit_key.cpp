/*
 * Turns the one or two bytes of a key press into an edit key code, with one lookup for scan codes
 * and another for plain characters.
 */
#include "core/edit_key.h"

#include "platform/scan_code.h"

namespace vext {

namespace {

EditKey ExtendedKeyCode(std::uint8_t scanCode) {
  // Works only while both enumerations keep these keys consecutive: two past F1 gives 1 + 2 = 3,
  // KeyF3.
  if (scanCode >= scan::F1 && scanCode <= scan::F10)
    return static_cast<EditKey>(KeyF1 + (scanCode - scan::F1));
  if (scanCode >= scan::CtrlF1 && scanCode <= scan::CtrlF3)
    return static_cast<EditKey>(KeyCtrlF1 + (scanCode - scan::CtrlF1));
  switch (scanCode) {
    case scan::ShiftTab: return KeyShiftTab;
    case scan::Up: return KeyUp;
    case scan::Down: return KeyDown;
    case scan::Right: return KeyRight;
    case scan::Left: return KeyLeft;
    case scan::Del: return KeyDel;
    case scan::Ins: return KeyIns;
    case scan::Home: return KeyHome;
    case scan::End: return KeyEnd;
    case scan::PgUp: return KeyPgUp;
    case scan::PgDn: return KeyPgDn;
    default: return KeyNone;
  }
}

EditKey CharacterKeyCode(std::uint8_t ch) {
  switch (ch) {
    case 0x08: return KeyBackspace;
    case 0x09: return KeyTab;
    case 0x0D: return KeyEnter;
    case 0x1B: return KeyEsc;
    case ' ': return KeySpace;
    case '-':
    case '.': return KeyDigit;
    default: return ch >= '0' && ch <= '9' ? KeyDigit : KeyChar;
  }
}

}  // namespace

void ReadEditKey(Screen& screen, bool& extended, EditKey& code, std::uint8_t& ch) {
  extended = false;
  ch = screen.ReadKeyByte();
  // A zero byte announces an extended key, whose scan code is the next byte; leaving it unread
  // would make it pass for the next key press.
  if (ch == 0) {
    extended = true;
    ch = screen.ReadKeyByte();
    code = ExtendedKeyCode(ch);
  } else {
    code = CharacterKeyCode(ch);
  }
}

}  // namespace vext
