// Hosts that keep their own copy of the caller's record over a door write it back
// at logoff, undoing what a command changed. Their node file has a flag that makes
// the node read the record from USERS.DAT again before its next menu.
#pragma once

#include "tool/run_context.h"

namespace vext {

// After the current user's record was written, where the board's generation needs
// it: with the host's multinode switch on, sets the "re-read your user" flag of every
// active node that has him on line; with it off, says once (verbose) that the host
// will undo the change if he is on line.
void AskHostToRereadUser(RunContext& ctx);

}  // namespace vext
