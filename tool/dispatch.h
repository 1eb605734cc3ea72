#pragma once

#include "tool/run_context.h"

namespace vext {

// Runs the command of ctx.cmd.MethodChar.
void Dispatch(RunContext& ctx);

}  // namespace vext
