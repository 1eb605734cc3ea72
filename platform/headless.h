// The headless back end for tests: scripted keys, a display that keeps nothing but a
// count of presents, a speaker that logs its beeps.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/devices.h"

namespace vext {

// Thrown when a script runs out of keys: the test fails instead of hanging.
class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted() : std::runtime_error("key script ran out of keys") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  std::uint8_t ReadKeyByte() override;
  // Ordinary characters, one byte each.
  ScriptedKeyboard& Type(std::string_view chars);
  // An extended key: 0 and its scan code.
  ScriptedKeyboard& Extended(std::uint8_t scanCode);
  ScriptedKeyboard& Byte(std::uint8_t b);
  bool Empty() const { return keys_.empty(); }
  std::size_t Remaining() const { return keys_.size(); }

 private:
  std::deque<std::uint8_t> keys_;
};

// Scan codes of the extended keys.
namespace scan {
constexpr std::uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                       F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr std::uint8_t CtrlF1 = 0x5E, CtrlF2 = 0x5F, CtrlF3 = 0x60;
constexpr std::uint8_t ShiftTab = 0x0F;
constexpr std::uint8_t Up = 0x48, Down = 0x50, Left = 0x4B, Right = 0x4D;
constexpr std::uint8_t Home = 0x47, End = 0x4F, PgUp = 0x49, PgDn = 0x51;
constexpr std::uint8_t Ins = 0x52, Del = 0x53;
}  // namespace scan

class HeadlessDisplay : public Display {
 public:
  void Present(const VideoMemory&) override { ++presents_; }
  int presents() const { return presents_; }

 private:
  int presents_ = 0;
};

struct BeepRecord {
  std::uint16_t frequency;
  std::uint16_t duration;
  bool operator==(const BeepRecord&) const = default;
};

class RecordingSpeaker : public Speaker {
 public:
  void Beep(std::uint16_t frequency, std::uint16_t duration) override {
    log_.push_back({frequency, duration});
  }
  const std::vector<BeepRecord>& log() const { return log_; }
  void Clear() { log_.clear(); }

 private:
  std::vector<BeepRecord> log_;
};

}  // namespace vext
