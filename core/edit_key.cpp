#include "core/edit_key.h"

namespace vext {

namespace {

EditKey ExtendedKeyCode(std::uint8_t scanCode) {
  if (scanCode >= 0x3B && scanCode <= 0x44) return static_cast<EditKey>(KeyF1 + (scanCode - 0x3B));
  if (scanCode >= 0x5E && scanCode <= 0x60)
    return static_cast<EditKey>(KeyCtrlF1 + (scanCode - 0x5E));
  switch (scanCode) {
    case 0x0F: return KeyShiftTab;
    case 0x48: return KeyUp;
    case 0x50: return KeyDown;
    case 0x4D: return KeyRight;
    case 0x4B: return KeyLeft;
    case 0x53: return KeyDel;
    case 0x52: return KeyIns;
    case 0x47: return KeyHome;
    case 0x4F: return KeyEnd;
    case 0x49: return KeyPgUp;
    case 0x51: return KeyPgDn;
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
  if (ch == 0) {
    extended = true;
    ch = screen.ReadKeyByte();
    code = ExtendedKeyCode(ch);
  } else {
    code = CharacterKeyCode(ch);
  }
}

}  // namespace vext
