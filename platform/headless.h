// The headless back end for tests: scripted keys, a display that keeps nothing but a
// count of presents, a speaker that logs its beeps.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/devices.h"
#include "platform/scan_code.h"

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
