#include "tool/dispatch.h"

#include "tool/commands/commands.h"
#include "tool/process_text.h"

namespace vext {

namespace {

struct CommandEntry {
  char methodChar;
  void (*run)(RunContext& ctx);
};

// One row per method char. Option k reads as ctx.OptionText(k) or ctx.OptionNumber(k);
// a position that holds the other kind reads as the empty text or 0.
constexpr CommandEntry kCommands[] = {
    {'B', [](RunContext& ctx) { DebitUser(ctx, ctx.OptionNumber(1)); }},
    {'C', [](RunContext& ctx) { ConditionalLevelCheck(ctx); }},
    {'D', [](RunContext& ctx) { DeleteUser(ctx); }},
    // A number past 255 must not wrap into 1..3.
    {'F', [](RunContext& ctx) {
       const std::int32_t n = ctx.OptionNumber(1);
       ReplaceUserDefinedString(ctx, n >= 1 && n <= 3 ? static_cast<std::uint8_t>(n) : 0,
                                ctx.OptionText(2));
     }},
    {'M', [](RunContext&) {}},
    {'N', [](RunContext& ctx) { ReplaceSysOpNote(ctx, ctx.OptionText(1)); }},
    {'P', [](RunContext& ctx) { ProcessTextFile(ctx, ctx.OptionText(1), ctx.OptionText(2)); }},
    {'R', [](RunContext& ctx) { CreditUser(ctx, ctx.OptionNumber(1)); }},
    {'S', [](RunContext& ctx) { ReplaceCityState(ctx, ctx.OptionText(1)); }},
    {'T', [](RunContext&) {}},
    {'V', [](RunContext& ctx) { ValidateUser(ctx, ctx.OptionText(1)); }},
    {'W', [](RunContext& ctx) { WriteShortMessage(ctx); }},
    // Rows of further commands go here.
};

}  // namespace

void Dispatch(RunContext& ctx) {
  for (const CommandEntry& command : kCommands) {
    if (command.methodChar == ctx.cmd.MethodChar) {
      command.run(ctx);
      return;
    }
  }
  // Not a fatal error: the run ends normally, nothing changed.
  ctx.console.Line("Invalid MethodChar parameter...");
}

}  // namespace vext
