// V: applies the validation profile of a subscription letter to the current user.
#include <cstdint>
#include <limits>

#include "tool/commands/commands.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/profiles.h"

namespace vext {
namespace {

// Credit sums stop at the 32-bit limits rather than wrap.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// Without AddUserFlags the profile decides flags 0-9 and 20-23; 10-19 (18 is the
// host's short-message flag) stay the user's.
constexpr std::uint8_t kCopyUserFlags[3] = {0xFF, 0x03, 0xF0};

}  // namespace

void ApplyProfile(RunContext& ctx, const std::string& text) {
  char letter = text.empty() ? '\0' : text[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') RaiseFatal(ctx, kInvalidParameters);
  // Where profiles are looked up by key, a letter may have none.
  const std::optional<ConstRecordView> found = FindProfile(ctx, letter);
  if (!found) RaiseFatal(ctx, kInvalidParameters);

  ctx.Progress("Validating " + ctx.cmd.UserName + " to subscription " + letter + "...");
  const ConstRecordView& profile = *found;
  const ProfileLayout& P = *ctx.format->profile;
  const UserLayout& U = ctx.U();
  RecordView user = ctx.UserView();

  user.SetNumber(U.SecurityLevel, profile.Number(P.NewSL));
  user.SetNumber(U.DLSecurityLevel, profile.Number(P.NewDSL));

  std::uint8_t* ar = user.SetBytes(U.ArFlags);
  const std::uint8_t* newAr = profile.SetBytes(P.NewArFlags);
  const bool addAr = profile.Number(P.AddArFlags) != 0;
  if (ar && newAr)
    for (int i = 0; i < 4; ++i)
      ar[i] = addAr ? static_cast<std::uint8_t>(ar[i] | newAr[i]) : newAr[i];

  std::uint8_t* flags = user.SetBytes(U.UserFlags);
  const std::uint8_t* newFlags = profile.SetBytes(P.NewUserFlags);
  const bool addFlags = profile.Number(P.AddUserFlags) != 0;
  for (int i = 0; flags && newFlags && i < 3; ++i) {
    if (addFlags)
      flags[i] = static_cast<std::uint8_t>(flags[i] | newFlags[i]);
    else
      flags[i] = static_cast<std::uint8_t>((flags[i] & ~kCopyUserFlags[i]) |
                                           (newFlags[i] & kCopyUserFlags[i]));
  }

  user.SetNumber(U.AmountOfCredit,
                 SaturatingAdd(user.Number(U.AmountOfCredit), profile.Number(P.CreditBonus)));
  user.CopyFrom(U.StartMenu, profile, P.UserStartMenu);
}

void ValidateUser(RunContext& ctx, const std::string& text) {
  ApplyProfile(ctx, text);
  WriteCurrentUser(ctx);
}

}  // namespace vext
