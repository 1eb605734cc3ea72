// The terminal back end of the editor, on ncursesw: presents video memory with CP437
// glyphs and the 16 PC colours, decodes the terminal's keys into DOS key bytes,
// sounds the bell for Beep.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/devices.h"

namespace vext {

// Exit code of the editor when the terminal cannot be used: not a terminal, no
// UTF-8 locale, smaller than 80x25 at start, or lost while the editor runs.
constexpr int kTerminalUnusableExitCode = 1;
// SIGTERM, SIGHUP and SIGINT while the session runs restore the terminal and end the
// program at once with 128 + the signal's number; nothing is saved.

// Thrown by ReadKeyByte when the terminal is gone (a hang-up, a closed input).
class TerminalLost : public std::runtime_error {
 public:
  TerminalLost() : std::runtime_error("the terminal was lost") {}
};

class TerminalSession : public Keyboard, public Display, public Speaker {
 public:
  ~TerminalSession() override = default;
  // Restores the terminal (idempotent); the destructor of the implementation calls it.
  virtual void End() = 0;
  // Restores the terminal and writes the rows above the cursor of the last presented
  // screen to standard output, so the final screen stays above the shell's prompt.
  virtual void EndKeepingScreen() = 0;
};

// Starts the terminal session (UTF-8 locale, raw keys, colours). When the terminal
// cannot be used or is smaller than 80x25, returns nullptr and sets *message.
std::unique_ptr<TerminalSession> StartTerminal(std::string* message);

}  // namespace vext
