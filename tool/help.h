#pragma once

#include "tool/run_context.h"

namespace vext {

// Shows the help page chosen by the command-line words.
void ShowHelp(RunContext& ctx);

}  // namespace vext
