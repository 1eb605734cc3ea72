// The editor's devices: a keyboard that yields DOS key bytes, a display that
// presents video memory, a speaker. The terminal back end (platform/terminal/) and
// the headless back end (headless.h) implement them.
#pragma once

#include <cstdint>

namespace vext {

class VideoMemory;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Blocks for the next DOS key byte: an ordinary character, or 0 followed (on the
  // next call) by the scan code of an extended key.
  virtual std::uint8_t ReadKeyByte() = 0;
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the cells and the cursor of video memory.
  virtual void Present(const VideoMemory& video) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A tone of frequency Hz for duration ms; does not block.
  virtual void Beep(std::uint16_t frequency, std::uint16_t duration) = 0;
};

}  // namespace vext
