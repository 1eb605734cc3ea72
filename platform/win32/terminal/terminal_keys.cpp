#include "platform/terminal/terminal_keys.h"

#include "platform/cp437.h"
#include "platform/native_win32.h"
#include "platform/scan_code.h"

namespace vext {

int DosKeyOfConsoleKey(unsigned virtualKey, unsigned scanCode, wchar_t ch,
                       unsigned long controlState, std::uint8_t out[2]) {
  const bool alt = (controlState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (controlState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (controlState & SHIFT_PRESSED) != 0;
  auto extended = [&](unsigned scan) {
    out[0] = 0;
    out[1] = static_cast<std::uint8_t>(scan);
    return 2;
  };
  // F1-F10 and their Shift, Ctrl and Alt forms, as the PC BIOS numbers them.
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    const unsigned n = virtualKey - VK_F1;
    if (alt) return extended(scan::AltF1 + n);
    if (ctrl) return extended(scan::CtrlF1 + n);
    if (shift) return extended(scan::ShiftF1 + n);
    return extended(scan::F1 + n);
  }
  if (virtualKey == VK_F11 || virtualKey == VK_F12) {
    const unsigned n = virtualKey - VK_F11;
    return extended((alt ? scan::AltF11 : ctrl ? scan::CtrlF11 : shift ? scan::ShiftF11 : scan::F11) + n);
  }
  if (virtualKey == VK_TAB && shift) return extended(scan::ShiftTab);
  // These give their control character even where the console leaves it out (wine
  // reports Esc without one).
  auto character = [&](std::uint8_t c) {
    out[0] = c;
    return 1;
  };
  switch (virtualKey) {
    case VK_ESCAPE: return character(0x1B);
    case VK_RETURN: return character(0x0D);
    case VK_BACK: return character(0x08);
    case VK_TAB: return character(0x09);
    case VK_UP: return extended(scan::Up);
    case VK_DOWN: return extended(scan::Down);
    case VK_LEFT: return extended(scan::Left);
    case VK_RIGHT: return extended(scan::Right);
    case VK_HOME: return extended(scan::Home);
    case VK_END: return extended(scan::End);
    case VK_PRIOR: return extended(scan::PgUp);
    case VK_NEXT: return extended(scan::PgDn);
    case VK_INSERT: return extended(scan::Ins);
    case VK_DELETE: return extended(scan::Del);
    case VK_CLEAR: return extended(scan::Center);
    default: break;
  }
  // Alt with a letter: the key's own scan code; Alt with a digit: 78h (1) to 81h (0).
  if (alt && !ctrl && virtualKey >= 'A' && virtualKey <= 'Z' && scanCode != 0)
    return extended(scanCode);
  if (alt && !ctrl && virtualKey >= '0' && virtualKey <= '9')
    return extended(virtualKey == '0' ? scan::Alt0 : scan::Alt1 + (virtualKey - '1'));
  if (ch == 0) {
    // Ctrl+@ (Ctrl+2 on most layouts) is the NUL key of the PC keyboard.
    if (ctrl && virtualKey == '2') return extended(scan::CtrlAt);
    return 0;
  }
  if (ch == '\n') ch = '\r';
  if (ch < 0x80) {
    out[0] = static_cast<std::uint8_t>(ch);
    return 1;
  }
  const int b = UnicodeToCp437(static_cast<char32_t>(ch));
  if (b <= 0) return 0;  // characters outside CP437 are dropped
  out[0] = static_cast<std::uint8_t>(b);
  return 1;
}

}  // namespace vext
