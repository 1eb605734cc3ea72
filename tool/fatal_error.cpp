/*
 * Turns a numbered fatal error into a thrown FatalError that carries its finished message line, so
 * callers pass just the context and the code.
 */
#include "tool/fatal_error.h"

#include <string_view>

#include "tool/run_context.h"

namespace vext {

namespace {

struct FatalMessage {
  std::uint8_t code;
  bool dataDirectoryFirst;  // the message names a file of the DATA directory
  std::string_view text;
};

constexpr FatalMessage kFatalMessages[] = {
    {kInvalidParameters, false, "Invalid parameters..."},
    {kUsersDatNotFound, true, "USERS.DAT not found..."},
    {kUserDoesNotExist, false, "User does not exist..."},
    {kRenegadeDatNotFound, false, "RENEGADE.DAT not found..."},
    {kStringDatNotFound, true, "STRING.DAT not found..."},
    {kVextMciNotFound, false, "VEXTMCI.DAT not found..."},
    {kVextLevsNotFound, false, "VEXTLEVS.DAT not found..."},
    {kUsersIdxNotFound, true, "USERS.IDX not found..."},
    // kLevelOutOfRange ends the run without a line.
};

}  // namespace

void RaiseFatal(const RunContext& ctx, std::uint8_t code) {
  for (const FatalMessage& m : kFatalMessages) {
    if (m.code != code) continue;
    // The two parts are joined as they are, so DataDirectory must bring its own trailing
    // separator.
    std::string line = m.dataDirectoryFirst ? ctx.DataDirectory : std::string();
    line += m.text;
    throw FatalError(code, std::move(line));
  }
  // A code without a row, such as 8, still throws, with an empty line, which keeps the promise of
  // noreturn.
  throw FatalError(code, std::string());
}

}  // namespace vext
