/*
 * Adds an amount to the user's credit or debit total, held at the 32-bit limits, and writes the
 * record back at once.
 */
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/strings.h"
#include "tool/commands/commands.h"
#include "tool/loading.h"

namespace vext {

namespace {

void AddToTotal(RunContext& ctx, HostField UserLayout::*total, const char* verb,
                std::int32_t amount) {
  ctx.Progress(std::string(verb) + ctx.cmd.UserName + IntToStr(amount) + " credits...");
  RecordView user = ctx.UserView();
  const HostField& field = ctx.U().*total;
  // A negative amount lowers the total, as nothing here checks the sign.
  user.SetNumber(field, SaturatedSum(user.Number(field), amount));
  WriteCurrentUser(ctx);
}

}  // namespace

std::int32_t SaturatedSum(std::int32_t total, std::int32_t amount) {
  // Widening comes before the addition: 2147483647 + 1 is then 2147483648, which the clamp brings
  // back to 2147483647.
  std::int64_t sum = std::int64_t{total} + amount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void CreditUser(RunContext& ctx, std::int32_t amount) {
  AddToTotal(ctx, &UserLayout::AmountOfCredit, "Crediting ", amount);
}

// A debit raises its own total and leaves AmountOfCredit alone.
void DebitUser(RunContext& ctx, std::int32_t amount) {
  AddToTotal(ctx, &UserLayout::AmountOfDebit, "Debiting ", amount);
}

}  // namespace vext
