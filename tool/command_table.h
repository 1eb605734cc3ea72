// The tool's commands, one row per method char: what runs, whether it changes the
// user's record, and its help page.
#pragma once

#include <span>

#include "tool/help_page.h"
#include "tool/run_context.h"

namespace vext {

struct Command {
  char methodChar;
  void (*run)(RunContext& ctx);
  // The record is locked from its reading to the end of the run, so that runs for
  // one user on two nodes both land; only such a command may write it back.
  bool changesUser;
  const HelpPage* help;
};

std::span<const Command> Commands();
// The row of an upper-case method char; nullptr where there is none.
const Command* FindCommand(char methodChar);

}  // namespace vext
