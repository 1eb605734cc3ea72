#include "platform/terminal/terminal_keys.h"

#include "platform/cp437.h"
#include "platform/native_win32.h"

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
    if (alt) return extended(0x68 + n);
    if (ctrl) return extended(0x5E + n);
    if (shift) return extended(0x54 + n);
    return extended(0x3B + n);
  }
  if (virtualKey == VK_F11 || virtualKey == VK_F12) {
    const unsigned n = virtualKey - VK_F11;
    return extended((alt ? 0x8B : ctrl ? 0x89 : shift ? 0x87 : 0x85) + n);
  }
  if (virtualKey == VK_TAB && shift) return extended(0x0F);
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
    case VK_UP: return extended(0x48);
    case VK_DOWN: return extended(0x50);
    case VK_LEFT: return extended(0x4B);
    case VK_RIGHT: return extended(0x4D);
    case VK_HOME: return extended(0x47);
    case VK_END: return extended(0x4F);
    case VK_PRIOR: return extended(0x49);
    case VK_NEXT: return extended(0x51);
    case VK_INSERT: return extended(0x52);
    case VK_DELETE: return extended(0x53);
    case VK_CLEAR: return extended(0x4C);
    default: break;
  }
  // Alt with a letter: the key's own scan code; Alt with a digit: 78h (1) to 81h (0).
  if (alt && !ctrl && virtualKey >= 'A' && virtualKey <= 'Z' && scanCode != 0)
    return extended(scanCode);
  if (alt && !ctrl && virtualKey >= '0' && virtualKey <= '9')
    return extended(virtualKey == '0' ? 0x81 : 0x78 + (virtualKey - '1'));
  if (ch == 0) {
    // Ctrl+@ (Ctrl+2 on most layouts) is the NUL key of the PC keyboard.
    if (ctrl && virtualKey == '2') return extended(0x03);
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
