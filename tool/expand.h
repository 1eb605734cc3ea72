#pragma once

#include <string>
#include <string_view>
#include "tool/run_context.h"

namespace vext {

// Finds the code (its first two characters, already upper-cased) in the MCI table and
// gives its text; false when it is not defined. FatalError 6 when VEXTMCI.DAT cannot
// be opened.
bool LookupMci(RunContext& ctx, std::string_view code, std::string& text);
// One level of expansion of every code in input; the result holds at most 255
// characters.
std::string ExpandString(RunContext& ctx, std::string_view input);

}  // namespace vext
