#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tool/run_context.h"

namespace vext {

// Shows the help page chosen by the command-line words.
void ShowHelp(RunContext& ctx);
// The page those words choose: "GENERAL", a subject ("CMDINFO", "CMDLETTER",
// "NONVERBOSE", "LEVELS", "MCI") or a command letter ("B", "C", ...).
std::string_view HelpSubject(const std::vector<std::string>& words);

}  // namespace vext
