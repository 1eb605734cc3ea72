/*
 * Scripted keys form one queue of bytes: the chained builder calls append at the back and
 * ReadKeyByte takes from the front, so an extended key needs two reads, the 0 first.
 */
#include "platform/headless.h"

namespace vext {

std::uint8_t ScriptedKeyboard::ReadKeyByte() {
  if (keys_.empty()) throw KeyScriptExhausted();
  std::uint8_t b = keys_.front();
  keys_.pop_front();
  return b;
}

ScriptedKeyboard& ScriptedKeyboard::Type(std::string_view chars) {
  for (char c : chars) keys_.push_back(static_cast<std::uint8_t>(c));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Extended(std::uint8_t scanCode) {
  keys_.push_back(0);
  keys_.push_back(scanCode);
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Byte(std::uint8_t b) {
  keys_.push_back(b);
  return *this;
}

}  // namespace vext
