// The host's layouts by generation. G0, the pre-2000 layout, is taken
// from the records' own headers; the others follow the host's record declarations
// of each generation (offsets of a packed Turbo Pascal layout).
#include "core/host_format.h"

#include <algorithm>

#include "core/system_record.h"
#include "core/user_record.h"

namespace vext {

namespace {

using S = SystemRecord;
using U = UserRecord;
using P = ValidationProfile;

// Takes each offset and width from the SystemRecord constants through From, so a change there
// reaches this table, and the parts of G1's table copied from it, without an edit here. TextPath
// and MultiNode are not assigned: s{} leaves them in the absent state, as this host has neither.
constexpr SystemLayout G0System() {
  SystemLayout s{};
  s.DataDirectory = From(S::DataDirectory);
  s.MiscDirectory = From(S::MiscDirectory);
  s.MenuDirectory = From(S::MenuDirectory);
  s.LogsDirectory = From(S::LogsDirectory);
  s.MsgsDirectory = From(S::MsgsDirectory);
  s.NodeDirectory = From(S::NodeDirectory);
  s.TempDirectory = From(S::TempDirectory);
  s.ProtocolsDirectory = From(S::ProtocolsDirectory);
  s.ArchivesDirectory = From(S::ArchivesDirectory);
  s.MultinodeDirectory = From(S::MultinodeDirectory);
  s.FileAttachDirectory = From(S::FileAttachDirectory);
  s.BbsName = From(S::BbsName);
  s.BbsPhoneNumber = From(S::BbsPhoneNumber);
  s.SysOpsName = From(S::SysOpsName);
  s.SysOpChatBeginTime = From(S::SysOpChatBeginTime);
  s.SysOpChatEndTime = From(S::SysOpChatEndTime);
  s.NormalDLHoursBegin = From(S::NormalDLHoursBegin);
  s.NormalDLHoursEnd = From(S::NormalDLHoursEnd);
  s.MinBaudHoursBegin = From(S::MinBaudHoursBegin);
  s.MinBaudHoursEnd = From(S::MinBaudHoursEnd);
  s.MinBaudDLHoursBegin = From(S::MinBaudDLHoursBegin);
  s.MinBaudDLHoursEnd = From(S::MinBaudDLHoursEnd);
  s.MinBaudRateToLogon = From(S::MinBaudRateToLogon);
  s.MinBaudRateToDL = From(S::MinBaudRateToDL);
  s.NewuserPasswordAcs = From(S::NewuserPasswordAcs);
  s.MinimumBaudOverrideAcs = From(S::MinimumBaudOverrideAcs);
  s.QwkNetworkReplyAcs = From(S::QwkNetworkReplyAcs);
  s.SysOpAcs = From(S::SysOpAcs);
  s.CoSysOpAcs = From(S::CoSysOpAcs);
  s.MessageSysOpAcs = From(S::MessageSysOpAcs);
  s.FileSysOpAcs = From(S::FileSysOpAcs);
  s.SysOpPWAtLogonAcs = From(S::SysOpPWAtLogonAcs);
  s.SeePWsRemotelyAcs = From(S::SeePWsRemotelyAcs);
  s.PostPublicMsgAcs = From(S::PostPublicMsgAcs);
  s.SendEMailAcs = From(S::SendEMailAcs);
  s.SeePostedAnonAcs = From(S::SeePostedAnonAcs);
  s.SeeAnonEMailAcs = From(S::SeeAnonEMailAcs);
  s.MakeAnonPostsAcs = From(S::MakeAnonPostsAcs);
  s.SendAnonEMailAcs = From(S::SendAnonEMailAcs);
  s.SeeUnvalidatedFilesAcs = From(S::SeeUnvalidatedFilesAcs);
  s.DLUnvalidatedFilesAcs = From(S::DLUnvalidatedFilesAcs);
  s.NoULDLRatioAcs = From(S::NoULDLRatioAcs);
  s.NoPostCallRatioAcs = From(S::NoPostCallRatioAcs);
  s.NoFileCreditsCheckAcs = From(S::NoFileCreditsCheckAcs);
  s.UploadsRequireValAcs = From(S::UploadsRequireValAcs);
  s.MciCodesWhileTeleconAcs = From(S::MciCodesWhileTeleconAcs);
  s.OverrideChatHoursAcs = From(S::OverrideChatHoursAcs);
  s.UserStartMenuAcs = From(S::UserStartMenuAcs);
  s.BulletinsFilenameAcs = From(S::BulletinsFilenameAcs);
  s.LastSystemDateAcs = From(S::LastSystemDateAcs);
  s.NetmailAccessAcs = From(S::NetmailAccessAcs);
  s.InvisibleModeAcs = From(S::InvisibleModeAcs);
  s.AttachFilesToMsgsAcs = From(S::AttachFilesToMsgsAcs);
  s.ChangeVoteAcs = From(S::ChangeVoteAcs);
  s.MaxEmailPerCall = From(S::MaxEmailPerCall);
  s.MaxFeedbackPerCall = From(S::MaxFeedbackPerCall);
  s.MaxPostsPerCall = From(S::MaxPostsPerCall);
  s.MaxSysopPagesPerCall = From(S::MaxSysopPagesPerCall);
  s.MaxMailWaiting = From(S::MaxMailWaiting);
  s.MaxMailCoSysOp = From(S::MaxMailCoSysOp);
  s.LogonPWTriesAllowed = From(S::LogonPWTriesAllowed);
  s.SysOpColorInChatMode = From(S::SysOpColorInChatMode);
  s.UserColorInChatMode = From(S::UserColorInChatMode);
  s.MinDriveSpacePosts = From(S::MinDriveSpacePosts);
  s.MinDriveSpaceUL = From(S::MinDriveSpaceUL);
  s.DaysToKeepSysopLog = From(S::DaysToKeepSysopLog);
  s.MinBeforeEventWarning = From(S::MinBeforeEventWarning);
  s.MinBeforeBlankingWfc = From(S::MinBeforeBlankingWfc);
  s.FileCreditCompenRatio = From(S::FileCreditCompenRatio);
  s.FileCreditBaseSize = From(S::FileCreditBaseSize);
  s.PercentTimeToRefund = From(S::PercentTimeToRefund);
  s.SysOpFileBaseNumber = From(S::SysOpFileBaseNumber);
  s.MaxKAllowedInTemp = From(S::MaxKAllowedInTemp);
  s.MinKToAllowResume = From(S::MinKToAllowResume);
  s.CreditsPerMinuteCost = From(S::CreditsPerMinuteCost);
  s.CreditsPerPostCost = From(S::CreditsPerPostCost);
  s.CreditsPerEmailSent = From(S::CreditsPerEmailSent);
  s.LogonFreeTime = From(S::LogonFreeTime);
  s.SystemCallerNumber = From(S::SystemCallerNumber);
  s.NumberOfUsers = From(S::NumberOfUsers);
  s.ChangePasswordDays = From(S::ChangePasswordDays);
  s.PercentOfFilePointsBack = From(S::PercentOfFilePointsBack);
  s.CheckBirthAtXLogons = From(S::CheckBirthAtXLogons);
  s.DaysOnline = From(S::DaysOnline);
  s.TotalCalls = From(S::TotalCalls);
  s.TotalUsageInMinutes = From(S::TotalUsageInMinutes);
  s.TotalNumberOfPosts = From(S::TotalNumberOfPosts);
  s.TotalNumberOfDLs = From(S::TotalNumberOfDLs);
  s.TotalNumberOfULs = From(S::TotalNumberOfULs);
  // Profiles and macros are stored as bare offsets, not HostFields, because each is the start of
  // an array whose elements are found by index.
  s.profilesOffset = S::kValidationProfilesOffset;
  s.macrosOffset = S::kSysopMacrosOffset;
  return s;
}

// Y2Ka2: the pre-2000 record with a 10-character last date, so every field after it
// lies two bytes later. Its strings have their declared widths.
constexpr SystemLayout G1System() {
  // Begins as a copy of G0, so an entry not overridden below keeps its G0 offset. A field added to
  // the layout that lies beyond the last date needs its own line here, or it would be read two
  // bytes too early.
  SystemLayout s = G0System();
  // This string and the next lie before the date (544 and 2298 against 5891), so they are
  // overridden for their width and not for the shift.
  s.QwkNetworkReplyAcs = Str(544, 20);
  s.BulletinsFilenameAcs = Str(2298, 8);
  s.LastSystemDateAcs = Str(5891, 10);
  // From here on the offsets carry the shift. Neighbours check each other: four bytes at 5904 end
  // at 5908, two more end at 5910, where the multinode path starts.
  s.SystemCallerNumber = I32(5904);
  s.NumberOfUsers = I16(5908);
  s.MultinodeDirectory = Str(5910, 40);
  s.ChangePasswordDays = U16(5956);
  s.NetmailAccessAcs = Str(5999, 20);
  s.PercentOfFilePointsBack = I16(6020);
  s.CheckBirthAtXLogons = U8(6022);
  s.InvisibleModeAcs = Str(6023, 20);
  // A string takes its width plus one length byte: 6044 + 41 = 6085, the offset of the next
  // string. The same sum checks other adjacent strings in these tables.
  s.FileAttachDirectory = Str(6044, 40);
  s.AttachFilesToMsgsAcs = Str(6085, 20);
  s.ChangeVoteAcs = Str(6106, 20);
  s.DaysOnline = U16(6365);
  s.TotalCalls = I32(6367);
  s.TotalUsageInMinutes = I32(6371);
  s.TotalNumberOfPosts = I32(6375);
  s.TotalNumberOfDLs = I32(6379);
  s.TotalNumberOfULs = I32(6383);
  // 26 profiles of 55 bytes are 1430 bytes, and 7033 + 1430 = 8463, exactly where the macros
  // begin.
  s.profilesOffset = 7033;
  // Ten macros of 101 bytes, length byte included, take 1010 bytes: 8463 + 1010 = 9473, the record
  // size given in kG1. A wrong offset here would break that sum.
  s.macrosOffset = 8463;
  return s;
}

// 1.19 to 1.40: the record was rebuilt; profiles moved to VALIDATE.DAT and the
// prompts to language files whose directory is TextPath.
constexpr SystemLayout G2System() {
  // Starts empty instead of from G1, since hardly an offset survives. MenuDirectory and
  // MultinodeDirectory are left unassigned and so are absent, which code that reads a path must
  // allow for.
  SystemLayout s{};
  s.DataDirectory = Str(275, 40);
  s.MiscDirectory = Str(316, 40);
  s.LogsDirectory = Str(357, 40);
  s.MsgsDirectory = Str(398, 40);
  s.NodeDirectory = Str(439, 40);
  s.TempDirectory = Str(480, 40);
  s.ProtocolsDirectory = Str(521, 40);
  s.ArchivesDirectory = Str(562, 40);
  s.TextPath = Str(603, 40);
  s.FileAttachDirectory = Str(644, 40);
  s.BbsName = Str(808, 40);
  s.SysOpsName = Str(849, 30);
  s.BbsPhoneNumber = Str(901, 12);
  s.LastSystemDateAcs = Str(914, 10);
  s.BulletinsFilenameAcs = Str(934, 8);
  s.NewuserPasswordAcs = Str(964, 20);
  s.MinimumBaudOverrideAcs = Str(985, 20);
  s.QwkNetworkReplyAcs = Str(1006, 20);
  s.SysOpAcs = Str(1048, 20);
  s.CoSysOpAcs = Str(1069, 20);
  s.MessageSysOpAcs = Str(1090, 20);
  s.FileSysOpAcs = Str(1111, 20);
  s.SysOpPWAtLogonAcs = Str(1132, 20);
  s.SeePWsRemotelyAcs = Str(1153, 20);
  s.PostPublicMsgAcs = Str(1174, 20);
  s.SendEMailAcs = Str(1195, 20);
  s.SeePostedAnonAcs = Str(1216, 20);
  s.SeeAnonEMailAcs = Str(1237, 20);
  s.MakeAnonPostsAcs = Str(1258, 20);
  s.SendAnonEMailAcs = Str(1279, 20);
  s.SeeUnvalidatedFilesAcs = Str(1300, 20);
  s.DLUnvalidatedFilesAcs = Str(1321, 20);
  s.NoULDLRatioAcs = Str(1342, 20);
  s.NoPostCallRatioAcs = Str(1363, 20);
  s.NoFileCreditsCheckAcs = Str(1384, 20);
  s.UploadsRequireValAcs = Str(1405, 20);
  s.MciCodesWhileTeleconAcs = Str(1426, 20);
  s.OverrideChatHoursAcs = Str(1447, 20);
  s.NetmailAccessAcs = Str(1468, 20);
  s.InvisibleModeAcs = Str(1489, 20);
  s.AttachFilesToMsgsAcs = Str(1510, 20);
  s.ChangeVoteAcs = Str(1531, 20);
  s.MaxEmailPerCall = U8(1594);
  s.MaxFeedbackPerCall = U8(1595);
  s.MaxPostsPerCall = U8(1596);
  s.MaxSysopPagesPerCall = U8(1597);
  s.MaxMailWaiting = U8(1598);
  s.MaxMailCoSysOp = U8(1599);
  s.LogonPWTriesAllowed = U8(1601);
  s.SysOpColorInChatMode = U8(1602);
  s.UserColorInChatMode = U8(1603);
  s.DaysToKeepSysopLog = U8(1611);
  s.MinBeforeEventWarning = U8(1612);
  s.MinBeforeBlankingWfc = U8(1613);
  s.FileCreditCompenRatio = U8(1615);
  s.FileCreditBaseSize = U8(1616);
  s.PercentTimeToRefund = U8(1617);
  // A menu number in this generation, despite sitting among the Acs names that are strings.
  // Writing it as a string would run over the fields behind it.
  s.UserStartMenuAcs = Menu(1619);
  s.SysOpChatBeginTime = I16(1628);
  s.SysOpChatEndTime = I16(1630);
  s.NormalDLHoursBegin = I16(1632);
  s.NormalDLHoursEnd = I16(1634);
  s.MinBaudHoursBegin = I16(1636);
  s.MinBaudHoursEnd = I16(1638);
  s.MinBaudDLHoursBegin = I16(1640);
  s.MinBaudDLHoursEnd = I16(1642);
  // Lies well past its neighbours in this list. The order of the assignments has no effect, as
  // each entry carries its own offset.
  s.MultiNode = Flag(1798);
  s.SysOpFileBaseNumber = I16(1650);
  s.CreditsPerMinuteCost = I16(1652);
  s.CreditsPerPostCost = I16(1654);
  s.CreditsPerEmailSent = I16(1656);
  s.LogonFreeTime = I16(1658);
  s.NumberOfUsers = I16(1660);
  // Signed here but U16 in G1, so the same two bytes FF FF mean -1 in this generation and 65535 in
  // that one.
  s.ChangePasswordDays = I16(1662);
  s.PercentOfFilePointsBack = I16(1664);
  s.CheckBirthAtXLogons = I16(1668);
  s.DaysOnline = U16(1678);
  s.MinBaudRateToLogon = I32(1684);
  s.MinBaudRateToDL = I32(1688);
  s.SystemCallerNumber = I32(1704);
  s.TotalCalls = I32(1712);
  s.TotalUsageInMinutes = I32(1716);
  s.TotalNumberOfPosts = I32(1720);
  s.TotalNumberOfDLs = I32(1724);
  s.TotalNumberOfULs = I32(1728);
  s.MinKToAllowResume = I32(1732);
  s.MaxKAllowedInTemp = I32(1736);
  s.MinDriveSpacePosts = I32(1740);
  s.MinDriveSpaceUL = I32(1744);
  // Zero is the mark for "not in this record", not an offset. Code that walks the profiles must
  // test it first, or it would take the start of the system record for a profile.
  s.profilesOffset = 0;
  // The macros end at 3212 + 1010 = 4222, far short of the 11392-byte record, so unlike G1 their
  // end says nothing about the record's size.
  s.macrosOffset = 3212;
  return s;
}

// The 1.20 fork: two bytes more from the carrier-log option on, the macros among
// the fields used.
constexpr SystemLayout G2hSystem() {
  // Only two entries differ from G2, because the other mapped fields end by 1748 (MinDriveSpaceUL,
  // four bytes at 1744), before the inserted bytes. The record grows by the same two, from 11392
  // to 11394. A field newly mapped in G2System beyond the insertion needs a line here too.
  SystemLayout s = G2System();
  s.MultiNode = Flag(1800);
  s.macrosOffset = 3214;
  return s;
}

// Mirrors the UserRecord constants as G0System does for the system record. CallerId and
// Subscription are not assigned and stay absent, so a board of this generation has no place to
// store them.
constexpr UserLayout G0User() {
  UserLayout u{};
  u.size = U::kSize;
  u.Handle = From(U::Handle);
  u.RealName = From(U::RealName);
  u.Phone = From(U::Phone);
  u.Birthdate = From(U::Birthdate);
  u.FirstOnDate = From(U::FirstOnDate);
  u.LastOnDate = From(U::LastOnDate);
  u.StreetAddress = From(U::StreetAddress);
  u.CityState = From(U::CityState);
  u.Zipcode = From(U::Zipcode);
  u.UserDefinedString1 = From(U::UserDefinedString1);
  u.UserDefinedString2 = From(U::UserDefinedString2);
  u.UserDefinedString3 = From(U::UserDefinedString3);
  u.SysOpNote = From(U::SysOpNote);
  u.StartMenu = From(U::StartMenu);
  u.Gender = From(U::Gender);
  u.LevelToExpireTo = From(U::LevelToExpireTo);
  u.LastConferenceIn = From(U::LastConferenceIn);
  u.UserFlags = From(U::UserFlags);
  u.StatusFlags = From(U::StatusFlags);
  u.ArFlags = From(U::ArFlags);
  u.TotalTimeOn = From(U::TotalTimeOn);
  u.UploadsInK = From(U::UploadsInK);
  u.DownloadsInK = From(U::DownloadsInK);
  u.AmountOfCredit = From(U::AmountOfCredit);
  u.AmountOfDebit = From(U::AmountOfDebit);
  u.MinutesLeftToday = From(U::MinutesLeftToday);
  u.ForwardMailTo = From(U::ForwardMailTo);
  u.NumberOfUploads = From(U::NumberOfUploads);
  u.NumberOfDownloads = From(U::NumberOfDownloads);
  u.TimesOn = From(U::TimesOn);
  u.MessagePosts = From(U::MessagePosts);
  u.EmailSent = From(U::EmailSent);
  u.FeedbackSent = From(U::FeedbackSent);
  u.MinsInBank = From(U::MinsInBank);
  u.AddedToday = From(U::AddedToday);
  u.KBytesDwnldedToday = From(U::KBytesDwnldedToday);
  u.FilesDwnldedToday = From(U::FilesDwnldedToday);
  u.TimeWithdrawn = From(U::TimeWithdrawn);
  u.LastMessageBase = From(U::LastMessageBase);
  u.LastFileBase = From(U::LastFileBase);
  u.MailWaiting = From(U::MailWaiting);
  u.TimesOnToday = From(U::TimesOnToday);
  u.IllegalLogons = From(U::IllegalLogons);
  u.SecurityLevel = From(U::SecurityLevel);
  u.DLSecurityLevel = From(U::DLSecurityLevel);
  u.ExtraCount16 = From(U::ExtraCount16);
  u.ExtraCount32 = From(U::ExtraCount32);
  return u;
}

// Y2Ka2, 512 bytes: dates as seconds, caller ID and subscription added.
constexpr UserLayout G1User() {
  UserLayout u{};
  // FormatFor9471 also compares against this value to tell these user records from the older ones,
  // so it decides which format is chosen as well as the record stride.
  u.size = 512;
  u.Handle = Str(0, 36);
  u.RealName = Str(37, 36);
  u.StreetAddress = Str(74, 30);
  u.CityState = Str(105, 30);
  u.CallerId = Str(136, 20);
  u.Zipcode = Str(157, 10);
  u.Phone = Str(168, 12);
  u.UserDefinedString1 = Str(185, 35);
  u.UserDefinedString2 = Str(221, 35);
  u.UserDefinedString3 = Str(257, 35);
  // Each date takes four bytes: 293, 297 and 301, with the next string at 305. The field kind
  // tells readers to convert, where other layouts may hold the same date as text.
  u.Birthdate = Seconds(293);
  u.FirstOnDate = Seconds(297);
  u.LastOnDate = Seconds(301);
  u.SysOpNote = Str(305, 35);
  u.StartMenu = Str(341, 8);
  // The second argument is the length in bytes: three from 359 reach 362, two more reach 364,
  // where the four bytes of ArFlags start.
  u.UserFlags = Bits(359, 3, 0);
  u.StatusFlags = Bits(362, 2, 0);
  u.ArFlags = Bits(364, 4, 8);
  u.Gender = Chr(394);
  u.TotalTimeOn = I32(395);
  u.UploadsInK = I32(399);
  u.DownloadsInK = I32(403);
  u.AmountOfCredit = I32(411);
  u.AmountOfDebit = I32(415);
  u.ExtraCount32 = I32(419);
  // Four bytes wide in spite of the name: 423 + 4 = 427, the offset of MinutesLeftToday. In G2 the
  // same member is a U16, so the width must come from the field and not from the member's name.
  u.ExtraCount16 = I32(423);
  u.MinutesLeftToday = I16(427);
  u.ForwardMailTo = I16(429);
  u.NumberOfUploads = U16(431);
  u.NumberOfDownloads = U16(433);
  u.TimesOn = U16(435);
  u.MessagePosts = U16(437);
  u.EmailSent = U16(439);
  u.FeedbackSent = U16(441);
  u.MinsInBank = U16(443);
  u.AddedToday = U16(445);
  u.KBytesDwnldedToday = U16(447);
  u.FilesDwnldedToday = U16(449);
  u.TimeWithdrawn = U16(451);
  u.LastMessageBase = U16(453);
  u.LastFileBase = U16(455);
  u.MailWaiting = U8(457);
  u.TimesOnToday = U8(460);
  u.IllegalLogons = U8(461);
  u.SecurityLevel = U8(464);
  u.DLSecurityLevel = U8(465);
  u.Subscription = Chr(466);
  u.LevelToExpireTo = Chr(467);
  u.LastConferenceIn = Chr(468);
  return u;
}

// 1.19 to 1.40, 562 bytes: counters widened to 32 bits, the start menu a number.
constexpr UserLayout G2User() {
  // Every field of UserLayout has a place in this generation, as in G1, so nothing is absent here.
  UserLayout u{};
  u.size = 562;
  u.Handle = Str(0, 36);
  u.RealName = Str(37, 36);
  u.StreetAddress = Str(74, 30);
  u.CityState = Str(105, 30);
  u.CallerId = Str(136, 20);
  u.Zipcode = Str(157, 10);
  u.Phone = Str(168, 12);
  u.UserDefinedString1 = Str(222, 35);
  u.UserDefinedString2 = Str(258, 35);
  u.UserDefinedString3 = Str(294, 35);
  u.SysOpNote = Str(330, 35);
  u.Gender = Chr(400);
  u.Subscription = Chr(401);
  u.LevelToExpireTo = Chr(402);
  u.LastConferenceIn = Chr(403);
  u.SecurityLevel = U8(406);
  u.DLSecurityLevel = U8(407);
  u.MailWaiting = U8(408);
  u.TimesOnToday = U8(411);
  u.IllegalLogons = U8(412);
  // A number here but an eight-character name in G1, so a value taken from one layout cannot be
  // stored through the other unchanged.
  u.StartMenu = Menu(415);
  u.Birthdate = Seconds(418);
  u.FirstOnDate = Seconds(422);
  u.LastOnDate = Seconds(426);
  u.TotalTimeOn = I32(430);
  u.ExtraCount32 = I32(438);
  u.MinutesLeftToday = I16(452);
  u.ForwardMailTo = I16(454);
  // The two base numbers stay at 16 bits while the counters below grow, and they turn from
  // unsigned to signed: values above 32767 that fit G1 do not fit here.
  u.LastMessageBase = I16(456);
  u.LastFileBase = I16(458);
  u.ExtraCount16 = U16(464);
  u.AmountOfCredit = I32(470);
  u.AmountOfDebit = I32(474);
  // A count of 70000 fits this field, while the U16 in G1 stops at 65535. Code shared by the
  // generations has to respect the range of the field it writes.
  u.NumberOfUploads = I32(482);
  u.NumberOfDownloads = I32(486);
  u.UploadsInK = I32(490);
  u.DownloadsInK = I32(494);
  u.TimesOn = I32(498);
  u.MessagePosts = I32(502);
  u.EmailSent = I32(506);
  u.FeedbackSent = I32(510);
  u.MinsInBank = I32(514);
  u.AddedToday = I32(518);
  u.KBytesDwnldedToday = I32(522);
  u.FilesDwnldedToday = I32(526);
  u.TimeWithdrawn = I32(534);
  // The three flag sets close the record: 553 + 4 = 557, 557 + 3 = 560, and 560 + 2 = 562, the
  // size set above.
  u.ArFlags = Bits(553, 4, 8);
  u.UserFlags = Bits(557, 3, 0);
  u.StatusFlags = Bits(560, 2, 0);
  return u;
}

// Key stays absent, which means a profile is found by its position in the system record's array.
// Both the G0 and the G1 formats use this table, as only the array's start moved between them.
constexpr ProfileLayout G0Profile() {
  ProfileLayout p{};
  p.size = P::kSize;
  p.Description = From(P::Description);
  p.NewSL = From(P::NewSL);
  p.NewDSL = From(P::NewDSL);
  p.NewArFlags = From(P::NewArFlags);
  p.NewUserFlags = From(P::NewUserFlags);
  p.CreditBonus = From(P::CreditBonus);
  p.NewCredits = From(P::NewCredits);
  p.ExpirationDate = From(P::ExpirationDate);
  p.LevelToExpireTo = From(P::LevelToExpireTo);
  p.AddArFlags = From(P::AddArFlags);
  p.AddUserFlags = From(P::AddUserFlags);
  p.UserStartMenu = From(P::UserStartMenu);
  return p;
}

// VALIDATE.DAT, 134 bytes, found by key. The field where older hosts keep the
// credit bonus holds file points here (NewFP).
constexpr ProfileLayout G2Profile() {
  ProfileLayout p{};
  p.size = 134;
  // Because this field is present, a profile is matched on its letter, and the order of the
  // records in the file carries no meaning.
  p.Key = Chr(0);
  p.LevelToExpireTo = Chr(1);
  p.Description = Str(2, 30);
  p.NewSL = U8(112);
  p.NewDSL = U8(113);
  // The menu number takes one byte, and from here to the end the fields touch: 115, 117, 121, 125,
  // 126, 127, 131, and 131 + 3 = 134, the record size.
  p.UserStartMenu = Menu(114);
  p.ExpirationDate = U16(115);
  p.CreditBonus = I32(117);
  p.NewCredits = I32(121);
  p.AddArFlags = Flag(125);
  p.AddUserFlags = Flag(126);
  p.NewArFlags = Bits(127, 4, 8);
  p.NewUserFlags = Bits(131, 3, 0);
  return p;
}

// Positional, in the order of NodeLayout: size, User, Status, activeBit, rereadBit. A Status of 5
// has bits 0 and 2 set, so the node is active and told to read its user again; a Status of 4 asks
// for the reread with nobody active.
constexpr NodeLayout kG2Node{228, U16(0), U8(128), 0, 2};

// These tables are built at compile time and live as long as the program. The formats below hold
// plain pointers to them, so nobody has to free or copy them.
constexpr SystemLayout kG0System = G0System();
constexpr SystemLayout kG1System = G1System();
constexpr SystemLayout kG2System = G2System();
constexpr SystemLayout kG2hSystem = G2hSystem();
constexpr UserLayout kG0User = G0User();
constexpr UserLayout kG1User = G1User();
constexpr UserLayout kG2User = G2User();
constexpr ProfileLayout kG0Profile = G0Profile();
constexpr ProfileLayout kG2Profile = G2Profile();

// vextcfg's BBS screen shows "NAME (VERSIONS)" in 53 cells.
constexpr const char* kG0Versions = "pre-2000 releases, 04-05, 1995";
// At 48 characters this is the longest text that fits: "G3", " (", 48 characters and ")" make
// exactly 53.
constexpr const char* kG3Versions = "1.25 development, November 2021 to February 2023";
// The last member is null because this host keeps no copy of the caller's record that would need a
// reread; code that uses node must test it.
constexpr HostFormat kG0{"G0", kG0Versions, 9471, &kG0System, &kG0User, &kG0Profile,
                         PromptSource::StringDat, nullptr};
// A pre-2000 system record beside Y2K user records.
constexpr HostFormat kG0Users512{"G0", kG0Versions, 9471, &kG0System, &kG1User, &kG0Profile,
                                 PromptSource::StringDat, nullptr};
// Uses the G0 profile table with the G1 system table: the profile itself is unchanged and only
// profilesOffset differs.
constexpr HostFormat kG1{"G1", "Y2Ka2, the 2000 Y2K fix, and its Win32 port", 9473, &kG1System,
                         &kG1User, &kG0Profile, PromptSource::StringDat, nullptr};
// Rows that share a table differ in record size while the mapped fields stay where they were. Two
// rows carry the name "G3", so a format is identified by systemSize and not by name; sizes must
// stay unique, as the lookup returns the first match.
constexpr HostFormat kNewer[] = {
    {"G2", "1.19 and its Win32 port, 1.25 to November 2021", 11392, &kG2System, &kG2User,
     &kG2Profile, PromptSource::LanguageFiles, &kG2Node},
    {"G2h", "the 1.20 \"Alpha\" fork", 11394, &kG2hSystem, &kG2User, &kG2Profile,
     PromptSource::LanguageFiles, &kG2Node},
    {"G3", kG3Versions, 11422, &kG2System, &kG2User, &kG2Profile, PromptSource::LanguageFiles,
     &kG2Node},
    {"G3", kG3Versions, 11471, &kG2System, &kG2User, &kG2Profile, PromptSource::LanguageFiles,
     &kG2Node},
    {"G4", "1.30 to 1.40", 11473, &kG2System, &kG2User, &kG2Profile, PromptSource::LanguageFiles,
     &kG2Node},
};

// Covers the single formats and the kNewer rows; at present the result is 11473, from G4. A new
// format defined outside kNewer has to be added to the first list, or the check below would not
// see it.
constexpr std::size_t LargestSystemSize() {
  std::size_t largest = std::max({kG0.systemSize, kG0Users512.systemSize, kG1.systemSize});
  for (const HostFormat& f : kNewer) largest = std::max(largest, f.systemSize);
  return largest;
}
// The test is for equality, so adding a larger format, or removing the largest, stops the build
// until the constant is adjusted.
static_assert(LargestSystemSize() == kLargestSystemSize,
              "SystemBuffer (core/system_record.h) must be as large as the largest system record");

}  // namespace

// Returns a static object, so callers may keep the reference or its address.
const HostFormat& DefaultFormat() { return kG0; }

// A size of 9471 yields nullptr by design, since two formats share it; the caller then needs the
// user-record size and FormatFor9471. Negative and unknown sizes also yield nullptr.
const HostFormat* FormatForSystemSize(std::int64_t size) {
  if (size == kG1.systemSize) return &kG1;
  for (const HostFormat& f : kNewer)
    if (static_cast<std::int64_t>(f.systemSize) == size) return &f;
  return nullptr;
}

// Only 512 selects the mixed format. Any other size gives plain G0, so the answer does not confirm
// that the user records are valid.
const HostFormat& FormatFor9471(std::size_t userRecordSize) {
  return userRecordSize == kG1User.size ? kG0Users512 : kG0;
}

}  // namespace vext
