// The host's record layouts, one table per record per generation, and the formats
// that combine them. A board's format is chosen once from its files (host_detect.h);
// everything that reads or writes a host field goes through the format's tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/host_field.h"
#include "core/system_record.h"

namespace vext {

struct SystemLayout {
  HostField DataDirectory, MiscDirectory, MenuDirectory, LogsDirectory, MsgsDirectory,
      NodeDirectory, TempDirectory, ProtocolsDirectory, ArchivesDirectory, MultinodeDirectory,
      FileAttachDirectory, BbsName, BbsPhoneNumber, SysOpsName;
  HostField SysOpChatBeginTime, SysOpChatEndTime, NormalDLHoursBegin, NormalDLHoursEnd,
      MinBaudHoursBegin, MinBaudHoursEnd, MinBaudDLHoursBegin, MinBaudDLHoursEnd,
      MinBaudRateToLogon, MinBaudRateToDL;
  HostField NewuserPasswordAcs, MinimumBaudOverrideAcs, QwkNetworkReplyAcs, SysOpAcs,
      CoSysOpAcs, MessageSysOpAcs, FileSysOpAcs, SysOpPWAtLogonAcs, SeePWsRemotelyAcs,
      PostPublicMsgAcs, SendEMailAcs, SeePostedAnonAcs, SeeAnonEMailAcs, MakeAnonPostsAcs,
      SendAnonEMailAcs, SeeUnvalidatedFilesAcs, DLUnvalidatedFilesAcs, NoULDLRatioAcs,
      NoPostCallRatioAcs, NoFileCreditsCheckAcs, UploadsRequireValAcs, MciCodesWhileTeleconAcs,
      OverrideChatHoursAcs, UserStartMenuAcs, BulletinsFilenameAcs, LastSystemDateAcs,
      NetmailAccessAcs, InvisibleModeAcs, AttachFilesToMsgsAcs, ChangeVoteAcs;
  HostField MaxEmailPerCall, MaxFeedbackPerCall, MaxPostsPerCall, MaxSysopPagesPerCall,
      MaxMailWaiting, MaxMailCoSysOp, LogonPWTriesAllowed, SysOpColorInChatMode,
      UserColorInChatMode, MinDriveSpacePosts, MinDriveSpaceUL, DaysToKeepSysopLog,
      MinBeforeEventWarning, MinBeforeBlankingWfc, FileCreditCompenRatio, FileCreditBaseSize,
      PercentTimeToRefund, SysOpFileBaseNumber, MaxKAllowedInTemp, MinKToAllowResume,
      CreditsPerMinuteCost, CreditsPerPostCost, CreditsPerEmailSent, LogonFreeTime,
      SystemCallerNumber, NumberOfUsers, ChangePasswordDays, PercentOfFilePointsBack,
      CheckBirthAtXLogons, DaysOnline, TotalCalls, TotalUsageInMinutes, TotalNumberOfPosts,
      TotalNumberOfDLs, TotalNumberOfULs;
  // The directory of the language files (absent where the prompts are in STRING.DAT).
  HostField TextPath;
  // The host's "multinode on" Boolean, where it keeps its own copy of the caller's
  // record: only then does it ever read its node file.
  HostField MultiNode;
  // The 26 profiles of 55 bytes, where the system record holds them (0: elsewhere).
  std::uint16_t profilesOffset;
  // The ten macros, string[100] each, from here.
  std::uint16_t macrosOffset;

  // Sysop macro n = 1..10.
  constexpr HostField SysopMacro(int n) const {
    return From(SystemRecord::SysopMacroAt(macrosOffset, n));
  }
};

struct UserLayout {
  std::size_t size;
  HostField Handle, RealName, Phone, Birthdate, FirstOnDate, LastOnDate, StreetAddress,
      CityState, Zipcode, UserDefinedString1, UserDefinedString2, UserDefinedString3, SysOpNote,
      StartMenu, CallerId, Subscription, Gender, LevelToExpireTo, LastConferenceIn;
  HostField UserFlags, StatusFlags, ArFlags;
  HostField TotalTimeOn, UploadsInK, DownloadsInK, AmountOfCredit, AmountOfDebit,
      MinutesLeftToday, ForwardMailTo, NumberOfUploads, NumberOfDownloads, TimesOn, MessagePosts,
      EmailSent, FeedbackSent, MinsInBank, AddedToday, KBytesDwnldedToday, FilesDwnldedToday,
      TimeWithdrawn, LastMessageBase, LastFileBase, MailWaiting, TimesOnToday, IllegalLogons,
      SecurityLevel, DLSecurityLevel, ExtraCount16, ExtraCount32;
};

struct ProfileLayout {
  std::size_t size;
  // The profile's letter where profiles are looked up by key (absent: by position).
  HostField Key;
  HostField Description, NewSL, NewDSL, NewArFlags, NewUserFlags, CreditBonus, NewCredits,
      ExpirationDate, LevelToExpireTo, AddArFlags, AddUserFlags, UserStartMenu;
};

// The node file's record, where the host has a "re-read your user" flag to set.
struct NodeLayout {
  std::size_t size;
  HostField User;    // record number of the user on line at the node
  HostField Status;  // one byte of flags
  std::uint8_t activeBit;
  std::uint8_t rereadBit;

  // A node whose Status has this says the user at User is on line there.
  bool Active(std::int32_t status) const { return ((status >> activeBit) & 1) != 0; }
};

enum class PromptSource : std::uint8_t { StringDat, LanguageFiles };

struct HostFormat {
  const char* name;          // "G0", "G1", "G2", "G2h", "G3", "G4"
  const char* versions;      // the host versions that keep it, as a sysop knows them
  std::size_t systemSize;    // bytes of RENEGADE.DAT
  const SystemLayout* system;
  const UserLayout* user;
  const ProfileLayout* profile;
  PromptSource prompts;
  // Set where the host keeps its own copy of the caller's record over a door; the
  // flag in the node file is then the only way to make it read the file again.
  const NodeLayout* node;
};

// The pre-2000 layout: what a run uses until a board says otherwise.
const HostFormat& DefaultFormat();
// The format of a RENEGADE.DAT of this size, where the size alone decides (every
// known size but 9471); nullptr otherwise.
const HostFormat* FormatForSystemSize(std::int64_t size);
// The two formats a 9471-byte RENEGADE.DAT may belong to, by user-record size.
const HostFormat& FormatFor9471(std::size_t userRecordSize);
constexpr std::int64_t kSmallestSystemSize = SystemRecord::kSize;

}  // namespace vext
