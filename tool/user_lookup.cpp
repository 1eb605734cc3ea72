/*
 * Turns a user name into a user number, loading the index afresh on each call.
 */
#include "tool/user_lookup.h"

#include "core/strings.h"
#include "tool/user_index.h"

namespace vext {

std::int16_t FindUserNumber(RunContext& ctx, const std::string& name) {
  ctx.Progress("Scanning user index for " + name + "'s user number...");
  const UserIndex index = UserIndex::Load(ctx);
  const UserIndex::Walk walk = index.Find(UpperCase(name));
  // A miss leaves position at -1, which at() would index unchecked.
  const std::int16_t result =
      walk.position < 0 ? std::int16_t{-1} : index.at(walk.position).Get(UserIndexRecord::IdxUserNum);
  ctx.Progress(" - Found User Number: " + IntToStr(result));
  return result;
}

}  // namespace vext
