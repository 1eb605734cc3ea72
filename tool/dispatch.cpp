#include "tool/dispatch.h"

#include "tool/command_table.h"

namespace vext {

void Dispatch(RunContext& ctx) {
  if (const Command* command = FindCommand(ctx.cmd.MethodChar)) {
    command->run(ctx);
    return;
  }
  // Not a fatal error: the run ends normally, nothing changed.
  ctx.console.Line("Invalid MethodChar parameter...");
}

}  // namespace vext
