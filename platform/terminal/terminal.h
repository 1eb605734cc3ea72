// The terminal back end of the editor, on ncursesw: presents video memory with CP437
// glyphs and the 16 PC colours, decodes the terminal's keys into DOS key bytes,
// sounds the bell for Beep.
#pragma once

#include <memory>
#include <string>

#include "platform/devices.h"

namespace vext {

class TerminalSession : public Keyboard, public Display, public Speaker {
 public:
  ~TerminalSession() override = default;
  // Restores the terminal (idempotent); the destructor of the implementation calls it.
  virtual void End() = 0;
};

// Starts the terminal session (UTF-8 locale, raw keys, colours). When the terminal
// cannot be used or is smaller than 80x25, returns nullptr and sets *message.
std::unique_ptr<TerminalSession> StartTerminal(std::string* message);

}  // namespace vext
