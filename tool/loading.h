#pragma once

#include "tool/run_context.h"

namespace vext {

// VEXTDATA.DAT, RENEGADE.DAT, STRING.DAT and the check that USERS.DAT opens.
void LoadSetupAndHostData(RunContext& ctx);
// Reads record UserNum of USERS.DAT into ctx.user.
void ReadCurrentUser(RunContext& ctx);
// Writes ctx.user back at record UserNum of USERS.DAT.
void WriteCurrentUser(RunContext& ctx);

}  // namespace vext
