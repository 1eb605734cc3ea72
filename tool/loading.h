#pragma once

#include "tool/run_context.h"

namespace vext {

// VEXTDATA.DAT, RENEGADE.DAT, STRING.DAT and the check that USERS.DAT opens.
void LoadSetupAndHostData(RunContext& ctx);
// The same after VEXTDATA.DAT: the host's files of the board that ctx.setup names.
void LoadHostData(RunContext& ctx);
// The same without USERS.DAT: RENEGADE.DAT, the prompts and the profiles, all read
// only.
void LoadHostFiles(RunContext& ctx);
// Reads record UserNum of USERS.DAT into ctx.user; for a MethodChar that changes the
// record, the record stays locked until ReleaseCurrentUser (or the run's end).
void ReadCurrentUser(RunContext& ctx);
// Writes ctx.user back at record UserNum of USERS.DAT, through the lock that
// ReadCurrentUser took; std::logic_error where it took none (a command that writes
// the user must say so in its row of the command table).
void WriteCurrentUser(RunContext& ctx);
// Closes USERS.DAT where ReadCurrentUser held it, ending the lock.
void ReleaseCurrentUser(RunContext& ctx);

}  // namespace vext
