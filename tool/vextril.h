// The tool's entry, callable in-process: takes the DOS command-line words, runs one
// command, returns the exit code. FatalError and DosError end here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tool/run_context.h"

namespace vext {

int RunVextril(const std::vector<std::string>& words, Console& console, RunHooks hooks = {});
// The same with other streams than the process's own for P's empty file names.
int RunVextril(const std::vector<std::string>& words, Console& console, StandardStreams streams,
               RunHooks hooks = {});
// The same for record user of USERS.DAT in place of a name (the caller at a node): the
// words begin with the command letter, and no name is looked up. A record past the
// end of the file, or deleted, is "User does not exist..." (3).
int RunVextrilForUser(std::int32_t user, const std::vector<std::string>& words, Console& console,
                      StandardStreams streams, RunHooks hooks = {});

}  // namespace vext
