// F, N and S: one text field of the current user replaced by a text, cut to the
// field's width and otherwise stored as given.
#include "core/strings.h"
#include "core/user_record.h"
#include "tool/commands/commands.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"

namespace vext {

void ReplaceUserDefinedString(RunContext& ctx, std::uint8_t number, const std::string& text) {
  static constexpr TextField kStrings[] = {UserRecord::UserDefinedString1,
                                           UserRecord::UserDefinedString2,
                                           UserRecord::UserDefinedString3};
  if (number < 1 || number > 3) RaiseFatal(ctx, kInvalidParameters);
  ctx.Progress("Replacing " + ctx.cmd.UserName + "'s User-defined String #" + IntToStr(number) +
               "...");
  ctx.user.Set(kStrings[number - 1], text);
  WriteCurrentUser(ctx);
}

void ReplaceSysOpNote(RunContext& ctx, const std::string& text) {
  ctx.Progress("Replacing " + ctx.cmd.UserName + "'s Sysop Note...");
  ctx.user.Set(UserRecord::SysOpNote, text);
  WriteCurrentUser(ctx);
}

void SetCityState(RunContext& ctx, const std::string& text) {
  ctx.Progress("Replacing " + ctx.cmd.UserName + "'s City/State String...");
  ctx.user.Set(UserRecord::CityState, text);
}

void ReplaceCityState(RunContext& ctx, const std::string& text) {
  SetCityState(ctx, text);
  WriteCurrentUser(ctx);
}

}  // namespace vext
