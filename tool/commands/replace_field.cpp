// F, N and S: one text field of the current user replaced by a text, cut to the
// field's width and otherwise stored as given.
#include "core/strings.h"
#include "core/user_record.h"
#include "tool/commands/commands.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"

namespace vext {

void ReplaceUserDefinedString(RunContext& ctx, std::uint8_t number, const std::string& text) {
  static constexpr HostField UserLayout::*kStrings[] = {&UserLayout::UserDefinedString1,
                                                      &UserLayout::UserDefinedString2,
                                                      &UserLayout::UserDefinedString3};
  if (number < 1 || number > 3) RaiseFatal(ctx, kInvalidParameters);
  ctx.Progress("Replacing " + ctx.cmd.UserName + "'s User-defined String #" + IntToStr(number) +
               "...");
  ctx.UserView().SetText(ctx.U().*kStrings[number - 1], text);
  WriteCurrentUser(ctx);
}

void ReplaceSysOpNote(RunContext& ctx, const std::string& text) {
  ctx.Progress("Replacing " + ctx.cmd.UserName + "'s Sysop Note...");
  ctx.UserView().SetText(ctx.U().SysOpNote, text);
  WriteCurrentUser(ctx);
}

void SetCityState(RunContext& ctx, const std::string& text) {
  ctx.Progress("Replacing " + ctx.cmd.UserName + "'s City/State String...");
  ctx.UserView().SetText(ctx.U().CityState, text);
}

void ReplaceCityState(RunContext& ctx, const std::string& text) {
  SetCityState(ctx, text);
  WriteCurrentUser(ctx);
}

}  // namespace vext
