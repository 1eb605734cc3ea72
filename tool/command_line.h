#pragma once

#include "tool/run_context.h"

namespace vext {

// First look: shows the help page and returns true on a help request; otherwise sets
// Verbose, the word count and the parsed fields to their initial values.
bool FirstLook(RunContext& ctx);
// Full parse: user name, lookup, user record, method char, options, dump.
void FullParse(RunContext& ctx);

}  // namespace vext
