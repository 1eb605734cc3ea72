// C: measures the current user against one of the sysop's conditional levels; on
// success validates him, may replace his city/state and produces the met screen,
// otherwise the not-met screen.
#include <cstring>

#include "core/append_line.h"
#include "core/level_record.h"
#include "core/strings.h"
#include "platform/record_file.h"
#include "tool/commands/commands.h"
#include "tool/expand.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"
#include "tool/process_text.h"

namespace vext {
namespace {

using L = LevelRecord;
using UserItem = HostField UserLayout::*;

struct TextRequirement {
  TextField level;
  UserItem user;
};
constexpr TextRequirement kTexts[] = {
    {L::CityState, &UserLayout::CityState},
    {L::UserDefinedString1, &UserLayout::UserDefinedString1},
    {L::UserDefinedString2, &UserLayout::UserDefinedString2},
    {L::UserDefinedString3, &UserLayout::UserDefinedString3},
    {L::SysOpNote, &UserLayout::SysOpNote},
};
constexpr TextRequirement kDates[] = {
    {L::Birthdate, &UserLayout::Birthdate},
    {L::FirstOnDate, &UserLayout::FirstOnDate},
    {L::LastOnDate, &UserLayout::LastOnDate},
};
struct SetRequirement {
  SetField level;
  UserItem user;
};
constexpr SetRequirement kSets[] = {
    {L::UserFlags, &UserLayout::UserFlags},
    {L::ArFlags, &UserLayout::ArFlags},
};
// 32-bit requirements on the user's counters, each widened as its type says
// (unsigned fields with zeros, signed ones with their sign).
struct CounterRequirement {
  Int32Field level;
  UserItem user;
};
constexpr CounterRequirement kCounters[] = {
    {L::TotalTimeOn, &UserLayout::TotalTimeOn},
    {L::UploadsInK, &UserLayout::UploadsInK},
    {L::DownloadsInK, &UserLayout::DownloadsInK},
    {L::AmountOfCredit, &UserLayout::AmountOfCredit},
    {L::AmountOfDebit, &UserLayout::AmountOfDebit},
    {L::ExtraCount32, &UserLayout::ExtraCount32},
    {L::ExtraCount16, &UserLayout::ExtraCount16},
    {L::NumberOfUploads, &UserLayout::NumberOfUploads},
    {L::NumberOfDownloads, &UserLayout::NumberOfDownloads},
    {L::TimesOn, &UserLayout::TimesOn},
    {L::MessagePosts, &UserLayout::MessagePosts},
    {L::EmailSent, &UserLayout::EmailSent},
    {L::FeedbackSent, &UserLayout::FeedbackSent},
    {L::MinsInBank, &UserLayout::MinsInBank},
    {L::AddedToday, &UserLayout::AddedToday},
    {L::KBytesDwnldedToday, &UserLayout::KBytesDwnldedToday},
    {L::FilesDwnldedToday, &UserLayout::FilesDwnldedToday},
};
// 16-bit requirements on the user's bytes.
struct ByteRequirement {
  Int16Field level;
  UserItem user;
};
constexpr ByteRequirement kBytes[] = {
    {L::MailWaiting, &UserLayout::MailWaiting},
    {L::TimesOnToday, &UserLayout::TimesOnToday},
    {L::IllegalLogons, &UserLayout::IllegalLogons},
    {L::SecurityLevel, &UserLayout::SecurityLevel},
    {L::DLSecurityLevel, &UserLayout::DLSecurityLevel},
};

// An empty screen name (the editor stores " " for a field left empty; "" comes from a
// damaged or hand-made level) is no file: neither the caller's keyboard nor the
// standard output, and no run-time error either. The screen is then not made.
bool IsNoName(const std::string& name) { return name.find_first_not_of(' ') == std::string::npos; }

}  // namespace

bool NamesScreen(const std::string& input, const std::string& output) {
  return !IsNoName(input) && !IsNoName(output);
}

bool MeetsLevel(const RunContext& ctx, const LevelRecord& level) {
  const ConstRecordView u = ctx.UserView();
  const UserLayout& U = ctx.U();
  bool met = true;

  for (const auto& t : kTexts) {
    const std::string r = level.Get(t.level);
    if (r != " " && u.Text(U.*t.user) != r) met = false;
  }
  // Dates are compared as the host's texts, not as calendar dates; dates kept as
  // seconds read as the same "MM/DD/YY" texts (none: the empty text).
  for (const auto& d : kDates) {
    const std::string r = level.Get(d.level);
    if (r != "01/01/01" && u.Text(U.*d.user) > r) met = false;
  }
  for (const auto& s : kSets) {
    const std::uint8_t* have = u.SetBytes(U.*s.user);
    if (!level.IsEmpty(s.level) &&
        (!have || std::memcmp(have, level.SetBytes(s.level), s.level.size) != 0))
      met = false;
  }
  const std::uint8_t gender = level.Get(L::Gender);
  if (gender != ' ' && u.Number(U.Gender) != gender) met = false;

  for (const auto& c : kCounters) {
    const std::int32_t r = level.Get(c.level);
    if (r != -1 && u.Number(U.*c.user) < r) met = false;
  }
  for (const auto& b : kBytes) {
    const std::int16_t r = level.Get(b.level);
    if (r != -1 && u.Number(U.*b.user) < r) met = false;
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
    const std::string input = level.Get(L::NotMetInputFile);
    const std::string output = level.Get(L::NotMetOutputFile);
    if (NamesScreen(input, output)) ProcessTextFile(ctx, input, output, EmptyName::NoFile);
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
    if (city[0] == '&') city = ExpandTwice(ctx, city);
    SetCityState(ctx, city);
    changed = true;
  }
  if (changed) WriteCurrentUser(ctx);

  const std::string input = level.Get(L::MetInputFile);
  const std::string output = level.Get(L::MetOutputFile);
  // The line belongs to the met screen: without one there is nowhere to put it.
  if (!NamesScreen(input, output)) return;
  const ProcessResult screen = ProcessTextFile(ctx, input, output, EmptyName::NoFile);
  // A met screen named as its own output, or a data file as input or output, was left
  // alone: the line would land in the sysop's template (one more with every run), in
  // the data file, or after an output of an earlier run.
  const std::string actionStr = level.Get(L::ActionStr);
  if (actionStr != " " && screen != ProcessResult::InputIsOutput &&
      screen != ProcessResult::OutputIsDataFile && screen != ProcessResult::InputIsDataFile)
    AppendLine(output, actionStr);
}

}  // namespace vext
