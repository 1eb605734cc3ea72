// C: measures the current user against one of the sysop's conditional levels; on
// success validates him, may replace his city/state and produces the met screen,
// otherwise the not-met screen.
#include <cstring>

#include "core/append_line.h"
#include "core/level_record.h"
#include "core/strings.h"
#include "core/user_record.h"
#include "platform/record_file.h"
#include "tool/commands/commands.h"
#include "tool/expand.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/process_text.h"

namespace vext {
namespace {

using L = LevelRecord;
using U = UserRecord;

struct TextRequirement {
  TextField level;
  TextField user;
};
constexpr TextRequirement kTexts[] = {
    {L::CityState, U::CityState},
    {L::UserDefinedString1, U::UserDefinedString1},
    {L::UserDefinedString2, U::UserDefinedString2},
    {L::UserDefinedString3, U::UserDefinedString3},
    {L::SysOpNote, U::SysOpNote},
};
constexpr TextRequirement kDates[] = {
    {L::Birthdate, U::Birthdate},
    {L::FirstOnDate, U::FirstOnDate},
    {L::LastOnDate, U::LastOnDate},
};
struct SetRequirement {
  SetField level;
  SetField user;
};
constexpr SetRequirement kSets[] = {
    {L::UserFlags, U::UserFlags},
    {L::ArFlags, U::ArFlags},
};

// The user's counters as the check widens them: unsigned fields with zeros, signed
// ones with their sign.
std::int32_t Widened(const UserRecord& u, Int32Field f) { return u.Get(f); }
std::int32_t Widened(const UserRecord& u, UInt16Field f) { return u.Get(f); }

bool AtLeast32(const LevelRecord& level, Int32Field requirement, std::int32_t value) {
  const std::int32_t r = level.Get(requirement);
  return r == -1 || value >= r;
}

}  // namespace

bool MeetsLevel(const RunContext& ctx, const LevelRecord& level) {
  const UserRecord& u = ctx.user;
  bool met = true;

  for (const auto& t : kTexts) {
    const std::string r = level.Get(t.level);
    if (r != " " && u.Get(t.user) != r) met = false;
  }
  // Dates are compared as the host's texts, not as calendar dates.
  for (const auto& d : kDates) {
    const std::string r = level.Get(d.level);
    if (r != "01/01/01" && u.Get(d.user) > r) met = false;
  }
  for (const auto& s : kSets) {
    if (!level.IsEmpty(s.level) &&
        std::memcmp(u.SetBytes(s.user), level.SetBytes(s.level), s.user.size) != 0)
      met = false;
  }
  const std::uint8_t gender = level.Get(L::Gender);
  if (gender != ' ' && u.Get(U::Gender) != gender) met = false;

  const bool counters32[] = {
      AtLeast32(level, L::TotalTimeOn, Widened(u, U::TotalTimeOn)),
      AtLeast32(level, L::UploadsInK, Widened(u, U::UploadsInK)),
      AtLeast32(level, L::DownloadsInK, Widened(u, U::DownloadsInK)),
      AtLeast32(level, L::AmountOfCredit, Widened(u, U::AmountOfCredit)),
      AtLeast32(level, L::AmountOfDebit, Widened(u, U::AmountOfDebit)),
      AtLeast32(level, L::ExtraCount32, Widened(u, U::ExtraCount32)),
      AtLeast32(level, L::ExtraCount16, Widened(u, U::ExtraCount16)),
      AtLeast32(level, L::NumberOfUploads, Widened(u, U::NumberOfUploads)),
      AtLeast32(level, L::NumberOfDownloads, Widened(u, U::NumberOfDownloads)),
      AtLeast32(level, L::TimesOn, Widened(u, U::TimesOn)),
      AtLeast32(level, L::MessagePosts, Widened(u, U::MessagePosts)),
      AtLeast32(level, L::EmailSent, Widened(u, U::EmailSent)),
      AtLeast32(level, L::FeedbackSent, Widened(u, U::FeedbackSent)),
      AtLeast32(level, L::MinsInBank, Widened(u, U::MinsInBank)),
      AtLeast32(level, L::AddedToday, Widened(u, U::AddedToday)),
      AtLeast32(level, L::KBytesDwnldedToday, Widened(u, U::KBytesDwnldedToday)),
      AtLeast32(level, L::FilesDwnldedToday, Widened(u, U::FilesDwnldedToday)),
  };
  for (bool ok : counters32) met = met && ok;

  // 16-bit requirements on the user's bytes, widened without sign.
  struct ByteRequirement {
    Int16Field level;
    ByteField user;
  };
  static constexpr ByteRequirement kBytes[] = {
      {L::MailWaiting, U::MailWaiting},     {L::TimesOnToday, U::TimesOnToday},
      {L::IllegalLogons, U::IllegalLogons}, {L::SecurityLevel, U::SecurityLevel},
      {L::DLSecurityLevel, U::DLSecurityLevel},
  };
  for (const auto& b : kBytes) {
    const std::int16_t r = level.Get(b.level);
    const auto value = static_cast<std::int16_t>(u.Get(b.user));
    if (r != -1 && value < r) met = false;
  }
  return met;
}

void ConditionalLevelCheck(RunContext& ctx) {
  const std::int32_t number = ctx.OptionNumber(1);
  ctx.Progress("Checking user against level " + IntToStr(number));

  auto file = RecordFile::TryOpen("VEXTLEVS.DAT", LevelRecord::kSize);
  if (!file) RaiseFatal(ctx, kVextLevsNotFound);
  // A partial record at the end of the file is no level.
  if (number < 1 || number - 1 >= file->RecordCount()) {
    file->Close();
    RaiseFatal(ctx, kLevelOutOfRange);
  }
  file->Seek(number - 1);
  file->Read(ctx.level.data());
  file->Close();
  const LevelRecord& level = ctx.level;

  if (!MeetsLevel(ctx, level)) {
    ctx.Progress(" - Minimum requirements NOT met");
    ProcessTextFile(ctx, level.Get(L::NotMetInputFile), level.Get(L::NotMetOutputFile),
                    EmptyName::NoFile);
    return;
  }

  ctx.Progress(" - Minimum requirements met");
  // The profile and the city/state reach the disk in one write of the record, so a
  // failure leaves the user as he was or wholly upgraded.
  bool changed = false;
  const std::uint8_t action = level.Get(L::ActionTaken);
  if (action >= 1 && action <= 26) {
    ApplyProfile(ctx, std::string(1, static_cast<char>('A' + action - 1)));
    changed = true;
  }

  const std::string& cityText = ctx.OptionText(2);
  if (!cityText.empty()) {
    // Only a text that starts with a code is expanded, to a depth of two.
    std::string city = cityText;
    if (city[0] == '&') city = ExpandString(ctx, ExpandString(ctx, city));
    SetCityState(ctx, city);
    changed = true;
  }
  if (changed) WriteCurrentUser(ctx);

  const std::string output = level.Get(L::MetOutputFile);
  const ProcessResult screen =
      ProcessTextFile(ctx, level.Get(L::MetInputFile), output, EmptyName::NoFile);
  // A met screen named as its own output was left alone: the line would land in the
  // sysop's template, one more with every run.
  const std::string actionStr = level.Get(L::ActionStr);
  if (actionStr != " " && screen != ProcessResult::InputIsOutput) AppendLine(output, actionStr);
}

}  // namespace vext
