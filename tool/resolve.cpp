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

namespace vext {

namespace {

constexpr std::size_t kMaxText = 255;

std::string OneChar(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }

// Items 500..555 by item - 500. A zero capacity marks the items without a field
// (510 and 512); the macros 546..555 are handled apart.
constexpr std::array<TextField, 46> kSystemTexts = {
    SystemRecord::DataDirectory,          SystemRecord::MiscDirectory,
    SystemRecord::MenuDirectory,          SystemRecord::LogsDirectory,
    SystemRecord::MsgsDirectory,          SystemRecord::NodeDirectory,
    SystemRecord::TempDirectory,          SystemRecord::ProtocolsDirectory,
    SystemRecord::ArchivesDirectory,      SystemRecord::MultinodeDirectory,
    TextField{0, 0},                      SystemRecord::FileAttachDirectory,
    TextField{0, 0},                      SystemRecord::BbsName,
    SystemRecord::BbsPhoneNumber,         SystemRecord::SysOpsName,
    SystemRecord::InvisibleModeAcs,       SystemRecord::AttachFilesToMsgsAcs,
    SystemRecord::ChangeVoteAcs,          SystemRecord::NetmailAccessAcs,
    SystemRecord::NewuserPasswordAcs,     SystemRecord::MinimumBaudOverrideAcs,
    SystemRecord::QwkNetworkReplyAcs,     SystemRecord::SysOpAcs,
    SystemRecord::CoSysOpAcs,             SystemRecord::MessageSysOpAcs,
    SystemRecord::FileSysOpAcs,           SystemRecord::SysOpPWAtLogonAcs,
    SystemRecord::SeePWsRemotelyAcs,      SystemRecord::PostPublicMsgAcs,
    SystemRecord::SendEMailAcs,           SystemRecord::SeePostedAnonAcs,
    SystemRecord::SeeAnonEMailAcs,        SystemRecord::MakeAnonPostsAcs,
    SystemRecord::SendAnonEMailAcs,       SystemRecord::SeeUnvalidatedFilesAcs,
    SystemRecord::DLUnvalidatedFilesAcs,  SystemRecord::NoULDLRatioAcs,
    SystemRecord::NoPostCallRatioAcs,     SystemRecord::NoFileCreditsCheckAcs,
    SystemRecord::UploadsRequireValAcs,   SystemRecord::MciCodesWhileTeleconAcs,
    SystemRecord::OverrideChatHoursAcs,   SystemRecord::UserStartMenuAcs,
    SystemRecord::BulletinsFilenameAcs,   SystemRecord::LastSystemDateAcs,
};

std::string UserText(const UserRecord& u, int item) {
  switch (item) {
    case 1: return CapitaliseWords(u.Get(UserRecord::Handle));
    case 2: return CapitaliseWords(u.Get(UserRecord::RealName));
    case 3: return u.Get(UserRecord::StreetAddress);
    case 4: return u.Get(UserRecord::CityState);
    case 6: return u.Get(UserRecord::Zipcode);
    case 7: return u.Get(UserRecord::Phone);
    case 8: return u.Get(UserRecord::Phone).substr(0, 3);
    case 9: return u.Get(UserRecord::UserDefinedString1);
    case 10: return u.Get(UserRecord::UserDefinedString2);
    case 11: return u.Get(UserRecord::UserDefinedString3);
    case 12: return u.Get(UserRecord::SysOpNote);
    case 13: return u.Get(UserRecord::StartMenu);
    case 14: return OneChar(u.Get(UserRecord::Gender));
    case 16: return OneChar(u.Get(UserRecord::LevelToExpireTo));
    case 17: return OneChar(u.Get(UserRecord::LastConferenceIn));
    case 18: return u.Get(UserRecord::Birthdate);
    case 19: return u.Get(UserRecord::FirstOnDate);
    case 20: return u.Get(UserRecord::LastOnDate);
    default: return {};  // 5 and 15 have no field
  }
}

std::int32_t UserNumber(const UserRecord& u, int item) {
  switch (item) {
    case 21: return u.Get(UserRecord::TotalTimeOn);
    case 22: return u.Get(UserRecord::UploadsInK);
    case 23: return u.Get(UserRecord::DownloadsInK);
    case 24: return u.Get(UserRecord::AmountOfCredit);
    case 25: return u.Get(UserRecord::AmountOfDebit);
    case 26: return u.Get(UserRecord::MinutesLeftToday);
    case 27: return u.Get(UserRecord::ForwardMailTo);
    case 28: return u.Get(UserRecord::NumberOfUploads);
    case 29: return u.Get(UserRecord::NumberOfDownloads);
    case 30: return u.Get(UserRecord::TimesOn);
    case 31: return u.Get(UserRecord::MessagePosts);
    case 32: return u.Get(UserRecord::EmailSent);
    case 33: return u.Get(UserRecord::FeedbackSent);
    case 34: return u.Get(UserRecord::MinsInBank);
    case 35: return u.Get(UserRecord::AddedToday);
    case 36: return u.Get(UserRecord::KBytesDwnldedToday);
    case 37: return u.Get(UserRecord::FilesDwnldedToday);
    case 38: return u.Get(UserRecord::TimeWithdrawn);
    case 39: return u.Get(UserRecord::LastMessageBase);
    case 40: return u.Get(UserRecord::LastFileBase);
    case 41: return u.Get(UserRecord::MailWaiting);
    case 42: return u.Get(UserRecord::TimesOnToday);
    case 43: return u.Get(UserRecord::IllegalLogons);
    case 44: return u.Get(UserRecord::SecurityLevel);
    case 45: return u.Get(UserRecord::DLSecurityLevel);
    default: return 0;
  }
}

// Items 60..68: the loaded level's requirement and the user item it is measured on.
struct ShortfallRow {
  Int32Field requirement;
  int userItem;
};
constexpr ShortfallRow kShortfalls[] = {
    {LevelRecord::TotalTimeOn, 21},    {LevelRecord::UploadsInK, 22},
    {LevelRecord::DownloadsInK, 23},   {LevelRecord::AmountOfCredit, 24},
    {LevelRecord::AmountOfDebit, 25},  {LevelRecord::NumberOfUploads, 28},
    {LevelRecord::NumberOfDownloads, 29}, {LevelRecord::TimesOn, 30},
    {LevelRecord::MessagePosts, 31},
};

// How far the user falls short of the requirement: R - U when R > U, else 0.
std::int32_t Shortfall(const RunContext& ctx, int item) {
  const ShortfallRow& row = kShortfalls[item - 60];
  const std::int32_t need = ctx.level.Get(row.requirement);
  const std::int32_t has = UserNumber(ctx.user, row.userItem);
  if (need <= has) return 0;
  // A difference beyond 32 bits (a huge requirement against a very negative value)
  // saturates rather than wrapping to a negative shortfall.
  const std::int64_t lack = static_cast<std::int64_t>(need) - has;
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(lack, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SystemNumber(const SystemRecord& s, int item) {
  using S = SystemRecord;
  switch (item) {
    case 556: return s.Get(S::SysOpChatBeginTime);
    case 557: return s.Get(S::SysOpChatEndTime);
    case 558: return s.Get(S::NormalDLHoursBegin);
    case 559: return s.Get(S::NormalDLHoursEnd);
    case 560: return s.Get(S::MinBaudHoursBegin);
    case 561: return s.Get(S::MinBaudHoursEnd);
    case 562: return s.Get(S::MinBaudDLHoursBegin);
    case 563: return s.Get(S::MinBaudDLHoursEnd);
    case 564: return s.Get(S::MinBaudRateToLogon);
    case 565: return s.Get(S::MinBaudRateToDL);
    case 566: return s.Get(S::MaxEmailPerCall);
    case 567: return s.Get(S::MaxFeedbackPerCall);
    case 568: return s.Get(S::MaxPostsPerCall);
    case 569: return s.Get(S::MaxSysopPagesPerCall);
    case 570: return s.Get(S::MaxMailWaiting);
    case 571: return s.Get(S::MaxMailCoSysOp);
    case 572: return s.Get(S::LogonPWTriesAllowed);
    case 573: return s.Get(S::SysOpColorInChatMode);
    case 574: return s.Get(S::UserColorInChatMode);
    case 575: return s.Get(S::MinDriveSpacePosts);
    case 576: return s.Get(S::MinDriveSpaceUL);
    case 577: return s.Get(S::DaysToKeepSysopLog);
    case 578: return s.Get(S::MinBeforeEventWarning);
    case 579: return s.Get(S::MinBeforeBlankingWfc);
    case 580: return s.Get(S::FileCreditCompenRatio);
    case 581: return s.Get(S::FileCreditBaseSize);
    case 582: return s.Get(S::PercentTimeToRefund);
    case 583: return s.Get(S::SysOpFileBaseNumber);
    case 584: return s.Get(S::MaxKAllowedInTemp);
    case 585: return s.Get(S::MinKToAllowResume);
    case 586: return s.Get(S::CreditsPerMinuteCost);
    case 587: return s.Get(S::CreditsPerPostCost);
    case 588: return s.Get(S::CreditsPerEmailSent);
    case 589: return s.Get(S::LogonFreeTime);
    case 590: return s.Get(S::SystemCallerNumber);
    case 591: return s.Get(S::NumberOfUsers);
    case 592: return s.Get(S::ChangePasswordDays);
    case 593: return s.Get(S::PercentOfFilePointsBack);
    case 594: return s.Get(S::CheckBirthAtXLogons);
    case 595: return s.Get(S::DaysOnline);
    case 596: return s.Get(S::TotalCalls);
    case 597: return s.Get(S::TotalUsageInMinutes);
    case 598: return s.Get(S::TotalNumberOfPosts);
    case 599: return s.Get(S::TotalNumberOfDLs);
    case 600: return s.Get(S::TotalNumberOfULs);
    default: return 0;
  }
}

// A base name that stays a plain name inside the MISC directory: 1 to 8 characters,
// none of them a separator, a drive colon, a dot, a blank or a control byte (a NUL
// would cut the host name short and drop the ".ASW").
bool IsPlainBaseName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == '.' || c == '/' || c == '\\' || c == ':' || c == 127) return false;
  }
  return true;
}

}  // namespace

std::string CapitaliseWords(std::string_view text) {
  std::string out(text);
  bool wordStart = true;
  for (char& ch : out) {
    if (ch == ' ') {
      wordStart = true;
    } else if (wordStart) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      wordStart = false;
    } else if (ch >= 'A' && ch <= 'Z') {
      ch = static_cast<char>(ch - 'A' + 'a');
    }
  }
  return out;
}

std::string TextItemValue(const RunContext& ctx, int item) {
  if (item >= 1 && item <= 20) return UserText(ctx.user, item);
  if (item >= 50 && item <= 54) return ctx.OptionText(item - 49);
  if (item >= 74 && item <= 129) {
    if (PromptStrings::IsPromptChar(item))
      return OneChar(ctx.prompts.Get(CharField{PromptStrings::PromptOffset(item)}));
    return ctx.prompts.Get(PromptStrings::PromptText(item));
  }
  if (item >= 200 && item <= 277) {
    ValidationProfile p = ctx.system.Profile((item - 200) / 3);
    switch ((item - 200) % 3) {
      case 0: return p.Get(ValidationProfile::Description);
      case 1: return OneChar(p.Get(ValidationProfile::LevelToExpireTo));
      default: return p.Get(ValidationProfile::UserStartMenu);
    }
  }
  if (item >= 546 && item <= 555) return ctx.system.Get(SystemRecord::SysopMacro(item - 545));
  if (item >= 500 && item <= 545) {
    TextField f = kSystemTexts[item - 500];
    return f.capacity ? ctx.system.Get(f) : std::string();
  }
  return {};
}

std::int32_t NumberItemValue(const RunContext& ctx, int item) {
  if (item >= 21 && item <= 45) return UserNumber(ctx.user, item);
  if (item >= 60 && item <= 68) return Shortfall(ctx, item);
  if (item >= 278 && item <= 381) {
    ValidationProfile p = ctx.system.Profile((item - 278) / 4);
    switch ((item - 278) % 4) {
      case 0: return p.Get(ValidationProfile::NewSL);
      case 1: return p.Get(ValidationProfile::NewDSL);
      case 2: return p.Get(ValidationProfile::NewCredits);
      default: return p.Get(ValidationProfile::ExpirationDate);
    }
  }
  if (item >= 556 && item <= 600) return SystemNumber(ctx.system, item);
  return 0;
}

std::string AnswerFileValue(RunContext& ctx, std::string_view baseName) {
  if (!IsPlainBaseName(baseName)) return {};
  const std::optional<std::string> name = ctx.answerFiles.Claim(ctx.MiscDirectory, baseName);
  if (!name) return {};
  std::optional<TextReader> reader = TextReader::Open(*name);
  if (!reader) return {};
  std::string line;
  std::string last;
  while (reader->ReadLine(line, kMaxText)) last.swap(line);
  reader->Close();
  DeleteFile(*name);
  return last;
}

void ParameterValue(const RunContext& ctx, int n, std::string& text, std::int32_t& number) {
  text = ctx.OptionText(n);
  number = text.empty() ? ctx.OptionNumber(n) : 0;
}

ItemKind ResolveItem(RunContext& ctx, const MciRecord& rec, std::string& text,
                     std::int32_t& number) {
  const int i = rec.Get(MciRecord::ItemNumber);
  auto in = [i](int lo, int hi) { return i >= lo && i <= hi; };
  if (in(1, 20) || in(50, 54) || in(74, 129) || in(200, 277) || in(500, 555)) {
    text = TextItemValue(ctx, i);
    return KindText;
  }
  if (in(21, 45) || in(60, 68) || in(278, 381) || in(556, 600)) {
    number = NumberItemValue(ctx, i);
    return KindNumber;
  }
  if (i == 150) {
    // A length byte beyond the field is no name, not its first eight characters.
    if (rec.bytes[MciRecord::FileBaseName.offset] <= MciRecord::FileBaseName.capacity)
      text = AnswerFileValue(ctx, rec.Get(MciRecord::FileBaseName));
    return KindFile;
  }
  if (in(401, 410)) {
    ParameterValue(ctx, i - 400, text, number);
    if (!text.empty()) return KindText;
    return number != 0 ? KindNumber : KindText;
  }
  return KindNone;
}

}  // namespace vext
