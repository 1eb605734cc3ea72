/*
 * Carries one command line through to an exit code. The entry points put their arguments into a
 * fresh RunContext and hand it to Run, which takes the steps in order and turns a thrown
 * FatalError or DosError into a console line and that error's code.
 */
#include "tool/vextril.h"

#include "platform/dos_error.h"
#include "tool/banner.h"
#include "tool/command_line.h"
#include "tool/dispatch.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/run_context.h"

namespace vext {

namespace {

int Run(RunContext& ctx) {
  try {
    DrawBanner(ctx);
    // A true result ends the run here with code 0, before setup and host data are loaded.
    if (FirstLook(ctx)) return 0;
    LoadSetupAndHostData(ctx);
    FullParse(ctx);
    Dispatch(ctx);
    ReleaseCurrentUser(ctx);
    return 0;
  } catch (const FatalError& e) {
    // An empty message prints nothing, so the exit code alone reports the error.
    if (!e.message().empty()) ctx.console.Line(e.message());
    return e.code();
  } catch (const DosError& e) {
    ctx.console.Line(e.ReportLine());
    return e.code();
  }
}

}  // namespace

int RunVextril(const std::vector<std::string>& words, Console& console, RunHooks hooks) {
  return RunVextril(words, console, StandardStreams{}, std::move(hooks));
}

int RunVextril(const std::vector<std::string>& words, Console& console, StandardStreams streams,
               RunHooks hooks) {
  RunContext ctx(console, std::move(hooks), streams);
  ctx.words = words;
  return Run(ctx);
}

// A user of -5 reaches Run as 2147483647; 0 and above pass unchanged.
int RunVextrilForUser(std::int32_t user, const std::vector<std::string>& words, Console& console,
                      StandardStreams streams, RunHooks hooks) {
  RunContext ctx(console, std::move(hooks), streams);
  ctx.words = words;
  // Any negative number is a record that does not exist, not the bracketed form.
  ctx.givenUser = user < 0 ? INT32_MAX : user;
  return Run(ctx);
}

}  // namespace vext
