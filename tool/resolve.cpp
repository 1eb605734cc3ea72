// Item number to value: texts and numbers straight from the records in memory, the
// level shortfalls against ctx.level, the command-line options, and the one item
// with an effect, the answer file that is read once and deleted.
#include "tool/resolve.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "platform/record_file.h"
#include "platform/text_file.h"
#include "tool/profiles.h"

namespace vext {

namespace {

// The limit given to ReadLine for each line of an answer file.
constexpr std::size_t kMaxText = 255;

std::string OneChar(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }

using SystemItem = HostField SystemLayout::*;
using UserItem = HostField UserLayout::*;

// Items 500..545 by item - 500; nullptr for the items without a field (510, 512).
constexpr SystemItem kSystemTexts[46] = {
    &SystemLayout::DataDirectory,          &SystemLayout::MiscDirectory,
    &SystemLayout::MenuDirectory,          &SystemLayout::LogsDirectory,
    &SystemLayout::MsgsDirectory,          &SystemLayout::NodeDirectory,
    &SystemLayout::TempDirectory,          &SystemLayout::ProtocolsDirectory,
    &SystemLayout::ArchivesDirectory,      &SystemLayout::MultinodeDirectory,
    nullptr,                               &SystemLayout::FileAttachDirectory,
    nullptr,                               &SystemLayout::BbsName,
    &SystemLayout::BbsPhoneNumber,         &SystemLayout::SysOpsName,
    &SystemLayout::InvisibleModeAcs,       &SystemLayout::AttachFilesToMsgsAcs,
    &SystemLayout::ChangeVoteAcs,          &SystemLayout::NetmailAccessAcs,
    &SystemLayout::NewuserPasswordAcs,     &SystemLayout::MinimumBaudOverrideAcs,
    &SystemLayout::QwkNetworkReplyAcs,     &SystemLayout::SysOpAcs,
    &SystemLayout::CoSysOpAcs,             &SystemLayout::MessageSysOpAcs,
    &SystemLayout::FileSysOpAcs,           &SystemLayout::SysOpPWAtLogonAcs,
    &SystemLayout::SeePWsRemotelyAcs,      &SystemLayout::PostPublicMsgAcs,
    &SystemLayout::SendEMailAcs,           &SystemLayout::SeePostedAnonAcs,
    &SystemLayout::SeeAnonEMailAcs,        &SystemLayout::MakeAnonPostsAcs,
    &SystemLayout::SendAnonEMailAcs,       &SystemLayout::SeeUnvalidatedFilesAcs,
    &SystemLayout::DLUnvalidatedFilesAcs,  &SystemLayout::NoULDLRatioAcs,
    &SystemLayout::NoPostCallRatioAcs,     &SystemLayout::NoFileCreditsCheckAcs,
    &SystemLayout::UploadsRequireValAcs,   &SystemLayout::MciCodesWhileTeleconAcs,
    &SystemLayout::OverrideChatHoursAcs,   &SystemLayout::UserStartMenuAcs,
    &SystemLayout::BulletinsFilenameAcs,   &SystemLayout::LastSystemDateAcs,
};

// Items 556..600 by item - 556.
constexpr SystemItem kSystemNumbers[45] = {
    &SystemLayout::SysOpChatBeginTime,    &SystemLayout::SysOpChatEndTime,
    &SystemLayout::NormalDLHoursBegin,    &SystemLayout::NormalDLHoursEnd,
    &SystemLayout::MinBaudHoursBegin,     &SystemLayout::MinBaudHoursEnd,
    &SystemLayout::MinBaudDLHoursBegin,   &SystemLayout::MinBaudDLHoursEnd,
    &SystemLayout::MinBaudRateToLogon,    &SystemLayout::MinBaudRateToDL,
    &SystemLayout::MaxEmailPerCall,       &SystemLayout::MaxFeedbackPerCall,
    &SystemLayout::MaxPostsPerCall,       &SystemLayout::MaxSysopPagesPerCall,
    &SystemLayout::MaxMailWaiting,        &SystemLayout::MaxMailCoSysOp,
    &SystemLayout::LogonPWTriesAllowed,   &SystemLayout::SysOpColorInChatMode,
    &SystemLayout::UserColorInChatMode,   &SystemLayout::MinDriveSpacePosts,
    &SystemLayout::MinDriveSpaceUL,       &SystemLayout::DaysToKeepSysopLog,
    &SystemLayout::MinBeforeEventWarning, &SystemLayout::MinBeforeBlankingWfc,
    &SystemLayout::FileCreditCompenRatio, &SystemLayout::FileCreditBaseSize,
    &SystemLayout::PercentTimeToRefund,   &SystemLayout::SysOpFileBaseNumber,
    &SystemLayout::MaxKAllowedInTemp,     &SystemLayout::MinKToAllowResume,
    &SystemLayout::CreditsPerMinuteCost,  &SystemLayout::CreditsPerPostCost,
    &SystemLayout::CreditsPerEmailSent,   &SystemLayout::LogonFreeTime,
    &SystemLayout::SystemCallerNumber,    &SystemLayout::NumberOfUsers,
    &SystemLayout::ChangePasswordDays,    &SystemLayout::PercentOfFilePointsBack,
    &SystemLayout::CheckBirthAtXLogons,   &SystemLayout::DaysOnline,
    &SystemLayout::TotalCalls,            &SystemLayout::TotalUsageInMinutes,
    &SystemLayout::TotalNumberOfPosts,    &SystemLayout::TotalNumberOfDLs,
    &SystemLayout::TotalNumberOfULs,
};

// Items 1..20 by item - 1 (8 is the first three characters of the phone number).
constexpr UserItem kUserTexts[20] = {
    &UserLayout::Handle,       &UserLayout::RealName,           &UserLayout::StreetAddress,
    &UserLayout::CityState,    &UserLayout::CallerId,           &UserLayout::Zipcode,
    &UserLayout::Phone,        &UserLayout::Phone,              &UserLayout::UserDefinedString1,
    &UserLayout::UserDefinedString2, &UserLayout::UserDefinedString3, &UserLayout::SysOpNote,
    &UserLayout::StartMenu,    &UserLayout::Gender,             &UserLayout::Subscription,
    &UserLayout::LevelToExpireTo, &UserLayout::LastConferenceIn, &UserLayout::Birthdate,
    &UserLayout::FirstOnDate,  &UserLayout::LastOnDate,
};

// Items 21..45 by item - 21.
constexpr UserItem kUserNumbers[25] = {
    &UserLayout::TotalTimeOn,       &UserLayout::UploadsInK,        &UserLayout::DownloadsInK,
    &UserLayout::AmountOfCredit,    &UserLayout::AmountOfDebit,     &UserLayout::MinutesLeftToday,
    &UserLayout::ForwardMailTo,     &UserLayout::NumberOfUploads,   &UserLayout::NumberOfDownloads,
    &UserLayout::TimesOn,           &UserLayout::MessagePosts,      &UserLayout::EmailSent,
    &UserLayout::FeedbackSent,      &UserLayout::MinsInBank,        &UserLayout::AddedToday,
    &UserLayout::KBytesDwnldedToday, &UserLayout::FilesDwnldedToday, &UserLayout::TimeWithdrawn,
    &UserLayout::LastMessageBase,   &UserLayout::LastFileBase,      &UserLayout::MailWaiting,
    &UserLayout::TimesOnToday,      &UserLayout::IllegalLogons,     &UserLayout::SecurityLevel,
    &UserLayout::DLSecurityLevel,
};

// Takes items 1..20 only: the index is not checked here, so TextItemValue tests the range first.
// The field comes from the board's own user layout, so one table serves every host format.
std::string UserText(const RunContext& ctx, int item) {
  const std::string text = ctx.UserView().Text(ctx.U().*kUserTexts[item - 1]);
  switch (item) {
    case 1:
    // Handle and real name are shown in mixed case: "JOHN SMITH" becomes "John Smith".
    case 2: return CapitaliseWords(text);
    // A phone number shorter than three characters comes back whole, and an empty one stays empty.
    case 8: return text.substr(0, 3);
    default: return text;
  }
}

// Takes items 21..45, again unchecked. Shortfall also calls it, with the item number from its
// table row.
std::int32_t UserNumber(const RunContext& ctx, int item) {
  return ctx.UserView().Number(ctx.U().*kUserNumbers[item - 21]);
}

// Items 60..68: the loaded level's requirement and the user item it is measured on.
struct ShortfallRow {
  // Read from ctx.level, not from the user's record.
  Int32Field requirement;
  // An item number in 21..45, not an index into kUserNumbers; UserNumber does the subtraction.
  int userItem;
};
// The row order is the item order, item 60 first. The user items jump from 25 to 28 because
// minutes left and mail forwarding have no row here, so the user item cannot be computed from the
// shortfall item.
constexpr ShortfallRow kShortfalls[] = {
    {LevelRecord::TotalTimeOn, 21},    {LevelRecord::UploadsInK, 22},
    {LevelRecord::DownloadsInK, 23},   {LevelRecord::AmountOfCredit, 24},
    {LevelRecord::AmountOfDebit, 25},  {LevelRecord::NumberOfUploads, 28},
    {LevelRecord::NumberOfDownloads, 29}, {LevelRecord::TimesOn, 30},
    {LevelRecord::MessagePosts, 31},
};

// How far the user falls short of the requirement: R - U when R > U, else 0.
std::int32_t Shortfall(const RunContext& ctx, int item) {
  // Item 65 takes row 5, which sets the level's NumberOfUploads against user item 28.
  const ShortfallRow& row = kShortfalls[item - 60];
  const std::int32_t need = ctx.level.Get(row.requirement);
  const std::int32_t has = UserNumber(ctx, row.userItem);
  // Leaving here when the requirement is met keeps the difference below strictly positive, so only
  // the upper bound needs clamping. With no level loaded each requirement is 0, and a user value
  // of 0 or more ends here.
  if (need <= has) return 0;
  // A difference beyond 32 bits (a huge requirement against a very negative value)
  // saturates rather than wrapping to a negative shortfall.
  const std::int64_t lack = static_cast<std::int64_t>(need) - has;
  // For example, a need of 2000000000 against -1000000000 lacks 3000000000, which is returned as
  // 2147483647.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(lack, std::numeric_limits<std::int32_t>::max()));
}

// A base name that stays a plain name inside the MISC directory: 1 to 8 characters,
// none of them a separator, a drive colon, a dot, a blank or a control byte (a NUL
// would cut the host name short and drop the ".ASW").
bool IsPlainBaseName(std::string_view name) {
  // An empty name would otherwise stand for a file called just ".ASW".
  if (name.empty() || name.size() > 8) return false;
  for (char ch : name) {
    // Where char is signed, bytes from 128 up would be negative and fail the blank test below; as
    // unsigned they are accepted.
    auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == '.' || c == '/' || c == '\\' || c == ':' || c == 127) return false;
  }
  return true;
}

}  // namespace

// Works on a copy and touches ASCII letters only; other bytes pass unchanged. Only a blank starts
// a new word, so "MARY-ANN O'NEIL" becomes "Mary-ann O'neil".
std::string CapitaliseWords(std::string_view text) {
  std::string out(text);
  bool wordStart = true;
  for (char& ch : out) {
    if (ch == ' ') {
      wordStart = true;
    } else if (wordStart) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      // The word has begun even when its first character is no letter, so "3RD" becomes "3rd" and
      // not "3Rd".
      wordStart = false;
    } else if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  return out;
}

// The ranges do not overlap, and an item in a gap between them falls through to the empty text at
// the end.
std::string TextItemValue(const RunContext& ctx, int item) {
  if (item >= 1 && item <= 20) return UserText(ctx, item);
  // Items 50..54 are options 1..5, and OptionText counts from 1.
  if (item >= 50 && item <= 54) return ctx.OptionText(item - 49);
  if (item >= 74 && item <= 129) {
    // Language prompts, when loaded, answer for the whole range, including the items that are a
    // single character in the other store.
    if (ctx.languagePrompts) return (*ctx.languagePrompts)[item - kFirstPromptItem];
    if (PromptStrings::IsPromptChar(item))
      return OneChar(ctx.prompts.Get(CharField{PromptStrings::PromptOffset(item)}));
    return ctx.prompts.Get(PromptStrings::PromptText(item));
  }
  if (item >= 200 && item <= 277) {
    // Three items belong to each letter. Item 204 is 4 past the start: 4 / 3 = 1 gives 'B' and 4 %
    // 3 = 1 its LevelToExpireTo. The last, 277, gives 'Z' and its start menu.
    const std::optional<RecordView> p = FindProfile(ctx, static_cast<char>('A' + (item - 200) / 3));
    if (!p) return {};
    const ProfileLayout& P = *ctx.format->profile;
    switch ((item - 200) % 3) {
      case 0: return p->Text(P.Description);
      case 1: return p->Text(P.LevelToExpireTo);
      default: return p->Text(P.UserStartMenu);
    }
  }
  // The macros are numbered from 1: item 546 is macro 1 and item 555 macro 10.
  if (item >= 546 && item <= 555)
    return ctx.SystemView().Text(ctx.S().SysopMacro(item - 545));
  if (item >= 500 && item <= 545) {
    const SystemItem f = kSystemTexts[item - 500];
    // Items 510 and 512 have a null member pointer, which must be tested before it is applied to
    // the layout.
    return f ? ctx.SystemView().Text(ctx.S().*f) : std::string();
  }
  return {};
}

// Like TextItemValue, but a gap or an absent profile gives 0, which a caller cannot tell from a
// stored 0.
std::int32_t NumberItemValue(const RunContext& ctx, int item) {
  if (item >= 21 && item <= 45) return UserNumber(ctx, item);
  if (item >= 60 && item <= 68) return Shortfall(ctx, item);
  if (item >= 278 && item <= 381) {
    // Four items belong to each letter here. Item 287 is 9 past the start: 9 / 4 = 2 gives 'C' and
    // 9 % 4 = 1 its NewDSL.
    const std::optional<RecordView> p = FindProfile(ctx, static_cast<char>('A' + (item - 278) / 4));
    if (!p) return 0;
    const ProfileLayout& P = *ctx.format->profile;
    switch ((item - 278) % 4) {
      case 0: return p->Number(P.NewSL);
      case 1: return p->Number(P.NewDSL);
      case 2: return p->Number(P.NewCredits);
      default: return p->Number(P.ExpirationDate);
    }
  }
  if (item >= 556 && item <= 600) return ctx.SystemView().Number(ctx.S().*kSystemNumbers[item - 556]);
  return 0;
}

// The order matters: the name is checked before it is claimed, claimed before the file is opened,
// and the file is closed before it is deleted. Each early return gives the empty text and deletes
// nothing.
std::string AnswerFileValue(RunContext& ctx, std::string_view baseName) {
  if (!IsPlainBaseName(baseName)) return {};
  // The claim comes before the open, so a name whose file turns out to be absent is used up as
  // well.
  const std::optional<std::string> name = ctx.answerFiles.Claim(ctx.MiscDirectory, baseName);
  if (!name) return {};
  std::optional<TextReader> reader = TextReader::Open(*name);
  if (!reader) return {};
  std::string line;
  std::string last;
  while (reader->ReadLine(line, kMaxText)) last.swap(line);
  // The file must be closed first, since Windows can refuse to delete one that is still open.
  reader->Close();
  // The answer files object can ask for the file to stay on disk; the value returned is the same.
  if (!ctx.answerFiles.KeepsFiles()) DeleteFile(*name);
  return last;
}

// At most one of the two results carries a value: a non-empty text forces the number to 0, even if
// the option has a number too.
void ParameterValue(const RunContext& ctx, int n, std::string& text, std::int32_t& number) {
  text = ctx.OptionText(n);
  number = text.empty() ? ctx.OptionNumber(n) : 0;
}

// Picks the kind from the item number alone, except for the parameter items, where the option's
// content decides. Only the result that belongs to the kind is meaningful to the caller.
ItemKind ResolveItem(RunContext& ctx, const MciRecord& rec, std::string& text,
                     std::int32_t& number) {
  const int i = rec.Get(MciRecord::ItemNumber);
  auto in = [i](int lo, int hi) { return i >= lo && i <= hi; };
  // These ranges must agree with those in TextItemValue: one listed only here would yield an empty
  // text, and one handled only there would never be reached from here.
  if (in(1, 20) || in(50, 54) || in(74, 129) || in(200, 277) || in(500, 555)) {
    text = TextItemValue(ctx, i);
    return KindText;
  }
  // The same agreement is needed with NumberItemValue, where an unhandled item would show as 0.
  if (in(21, 45) || in(60, 68) || in(278, 381) || in(556, 600)) {
    number = NumberItemValue(ctx, i);
    return KindNumber;
  }
  if (i == 150) {
    // A length byte beyond the field is no name, not its first eight characters.
    if (rec.bytes[MciRecord::FileBaseName.offset] <= MciRecord::FileBaseName.capacity)
      text = AnswerFileValue(ctx, rec.Get(MciRecord::FileBaseName));
    // The kind is the same whether or not a line was read; a refused name or an absent file shows
    // only as an empty text.
    return KindFile;
  }
  // Item 401 is option 1 and item 410 option 10.
  if (in(401, 410)) {
    ParameterValue(ctx, i - 400, text, number);
    if (!text.empty()) return KindText;
    // An option with neither a text nor a non-zero number counts as an empty text, so a numeric
    // option of 0 is reported as KindText.
    return number != 0 ? KindNumber : KindText;
  }
  // Numbers in no range, such as 46 or 130, end here with both results untouched.
  return KindNone;
}

}  // namespace vext
