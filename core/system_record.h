// The host's system record (RENEGADE.DAT, one record of 9471 bytes, read only) with
// its 26 validation profiles and 10 sysop macros.
#pragma once

#include <cstddef>
#include <string>

#include "core/fixed_record.h"

namespace vext {

// Validation profile of one subscription letter (55 bytes).
struct ValidationProfile : FixedRecord<55> {
  // Offsets count from the start of the profile. A text takes one byte more than its limit, for
  // the length byte in front: 0 + 1 + 25 puts NewSL at 26.
  static constexpr TextField Description{0, 25};
  static constexpr ByteField NewSL{26};
  static constexpr ByteField NewDSL{27};
  // The two sets are bare bytes, 28..31 and 32..34, so CreditBonus starts at the odd offset 35:
  // the layout is packed, with no alignment gaps.
  static constexpr SetField NewArFlags{28, 4, 8};
  static constexpr SetField NewUserFlags{32, 3, 0};
  static constexpr Int16Field CreditBonus{35};
  static constexpr Int32Field NewCredits{37};
  static constexpr UInt16Field ExpirationDate{41};
  static constexpr CharField LevelToExpireTo{43};
  static constexpr BoolField AddArFlags{44};
  static constexpr BoolField AddUserFlags{45};
  // Ends the profile exactly: 46 + 1 + 8 = 55, the stride that Profile and SetProfile rely on.
  static constexpr TextField UserStartMenu{46, 8};
};

// Names parts of the record by absolute offset; no offset is worked out from the one before, so a
// wrong one shifts nothing else and shows up only as bad data. Bytes between fields, such as
// 478..501, have no name here.
struct SystemRecord : FixedRecord<9471> {
  // Nine directories of 1 + 40 bytes: number i, from 0, starts at 41 * i, and BbsName follows at 9
  // * 41 = 369.
  static constexpr TextField DataDirectory{0, 40};
  static constexpr TextField MiscDirectory{41, 40};
  static constexpr TextField MenuDirectory{82, 40};
  static constexpr TextField LogsDirectory{123, 40};
  static constexpr TextField MsgsDirectory{164, 40};
  static constexpr TextField NodeDirectory{205, 40};
  static constexpr TextField TempDirectory{246, 40};
  static constexpr TextField ProtocolsDirectory{287, 40};
  static constexpr TextField ArchivesDirectory{328, 40};
  static constexpr TextField BbsName{369, 40};
  static constexpr TextField BbsPhoneNumber{410, 12};
  static constexpr TextField SysOpsName{423, 30};
  static constexpr Int16Field SysOpChatBeginTime{454};
  static constexpr Int16Field SysOpChatEndTime{456};
  static constexpr Int16Field NormalDLHoursBegin{458};
  static constexpr Int16Field NormalDLHoursEnd{460};
  static constexpr Int16Field MinBaudHoursBegin{462};
  static constexpr Int16Field MinBaudHoursEnd{464};
  static constexpr Int16Field MinBaudDLHoursBegin{466};
  static constexpr Int16Field MinBaudDLHoursEnd{468};
  static constexpr Int32Field MinBaudRateToLogon{470};
  static constexpr Int32Field MinBaudRateToDL{474};
  static constexpr TextField NewuserPasswordAcs{502, 20};
  static constexpr TextField MinimumBaudOverrideAcs{523, 20};
  // The next field starts at 574, which leaves 30 bytes here: the length byte and 29 characters.
  // The limit of 255 is therefore no measure of the room; a longer text would run into SysOpAcs.
  static constexpr TextField QwkNetworkReplyAcs{544, 255};  // read by its length byte
  // Twenty texts of 21 bytes each start here; the last, at 973, ends just before MaxEmailPerCall
  // at 994.
  static constexpr TextField SysOpAcs{574, 20};
  static constexpr TextField CoSysOpAcs{595, 20};
  static constexpr TextField MessageSysOpAcs{616, 20};
  static constexpr TextField FileSysOpAcs{637, 20};
  static constexpr TextField SysOpPWAtLogonAcs{658, 20};
  static constexpr TextField SeePWsRemotelyAcs{679, 20};
  static constexpr TextField PostPublicMsgAcs{700, 20};
  static constexpr TextField SendEMailAcs{721, 20};
  static constexpr TextField SeePostedAnonAcs{742, 20};
  static constexpr TextField SeeAnonEMailAcs{763, 20};
  static constexpr TextField MakeAnonPostsAcs{784, 20};
  static constexpr TextField SendAnonEMailAcs{805, 20};
  static constexpr TextField SeeUnvalidatedFilesAcs{826, 20};
  static constexpr TextField DLUnvalidatedFilesAcs{847, 20};
  static constexpr TextField NoULDLRatioAcs{868, 20};
  static constexpr TextField NoPostCallRatioAcs{889, 20};
  static constexpr TextField NoFileCreditsCheckAcs{910, 20};
  static constexpr TextField UploadsRequireValAcs{931, 20};
  static constexpr TextField MciCodesWhileTeleconAcs{952, 20};
  static constexpr TextField OverrideChatHoursAcs{973, 20};
  static constexpr ByteField MaxEmailPerCall{994};
  static constexpr ByteField MaxFeedbackPerCall{995};
  static constexpr ByteField MaxPostsPerCall{996};
  static constexpr ByteField MaxSysopPagesPerCall{997};
  static constexpr ByteField MaxMailWaiting{998};
  static constexpr ByteField MaxMailCoSysOp{999};
  // Bytes 1000 and 1001 lie between MaxMailCoSysOp and this field and have no name here.
  static constexpr ByteField LogonPWTriesAllowed{1002};
  static constexpr ByteField SysOpColorInChatMode{1003};
  static constexpr ByteField UserColorInChatMode{1004};
  static constexpr Int16Field MinDriveSpacePosts{1005};
  static constexpr Int16Field MinDriveSpaceUL{1007};
  static constexpr ByteField DaysToKeepSysopLog{1009};
  static constexpr ByteField MinBeforeEventWarning{1010};
  static constexpr ByteField MinBeforeBlankingWfc{1011};
  static constexpr ByteField FileCreditCompenRatio{2259};
  static constexpr ByteField FileCreditBaseSize{2260};
  static constexpr ByteField PercentTimeToRefund{2261};
  static constexpr ByteField SysOpFileBaseNumber{2262};
  static constexpr Int16Field MaxKAllowedInTemp{2264};
  static constexpr Int16Field MinKToAllowResume{2266};
  static constexpr Int16Field CreditsPerMinuteCost{2273};
  static constexpr Int16Field CreditsPerPostCost{2275};
  static constexpr Int16Field CreditsPerEmailSent{2277};
  static constexpr Int16Field LogonFreeTime{2280};
  static constexpr TextField UserStartMenuAcs{2289, 8};
  static constexpr TextField BulletinsFilenameAcs{2298, 255};  // read by its length byte
  static constexpr TextField LastSystemDateAcs{5891, 10};
  static constexpr Int32Field SystemCallerNumber{5902};
  static constexpr Int16Field NumberOfUsers{5906};
  // 46 bytes up to ChangePasswordDays at 5954, so 45 characters fit behind the length byte,
  // whatever the limit of 255 suggests.
  static constexpr TextField MultinodeDirectory{5908, 255};  // read by its length byte
  static constexpr UInt16Field ChangePasswordDays{5954};
  static constexpr TextField NetmailAccessAcs{5997, 20};
  static constexpr Int16Field PercentOfFilePointsBack{6018};
  static constexpr ByteField CheckBirthAtXLogons{6020};
  static constexpr TextField InvisibleModeAcs{6021, 20};
  static constexpr TextField FileAttachDirectory{6042, 40};
  static constexpr TextField AttachFilesToMsgsAcs{6083, 20};
  // Here a text of the full 255 characters does fit: it would end at 6359, before DaysOnline at
  // 6363.
  static constexpr TextField ChangeVoteAcs{6104, 255};  // read by its length byte
  static constexpr UInt16Field DaysOnline{6363};
  static constexpr Int32Field TotalCalls{6365};
  static constexpr Int32Field TotalUsageInMinutes{6369};
  static constexpr Int32Field TotalNumberOfPosts{6373};
  static constexpr Int32Field TotalNumberOfDLs{6377};
  static constexpr Int32Field TotalNumberOfULs{6381};

  // 26 profiles of 55 bytes reach from here to 7031 + 1430 = 8461, where the macros begin.
  static constexpr std::uint16_t kValidationProfilesOffset = 7031;
  // Ten macros of 101 bytes fill the rest of the record: 8461 + 1010 = 9471.
  static constexpr std::uint16_t kSysopMacrosOffset = 8461;

  // Profile for entry k = letter - 'A' (0..25).
  ValidationProfile Profile(int k) const {
    // The caller gets a copy, so a change to it reaches the record only through SetProfile. k is
    // not checked: 'D' is k = 3 and reads from 7031 + 165 = 7196, while k = 26 would read the
    // first macro.
    ValidationProfile p;
    std::memcpy(p.data(), &bytes[kValidationProfilesOffset + 55 * k], 55);
    return p;
  }
  void SetProfile(int k, const ValidationProfile& p) {
    // Replaces all 55 bytes, so start from Profile(k) when only some fields are to change. k must
    // be 0..25 here too, or the copy overwrites other parts of the record.
    std::memcpy(&bytes[kValidationProfilesOffset + 55 * k], p.data(), 55);
  }
  // Sysop macro n = 1..10: string[100] each, one after another from macrosOffset
  // (every generation keeps them so; only the offset moves).
  static constexpr TextField SysopMacroAt(std::uint16_t macrosOffset, int n) {
    // 101 is the length byte plus 100 characters. With macrosOffset 8461, n = 1 gives 8461 and n =
    // 10 gives 9370, whose text ends with the record. n counts from 1 and is not checked; the sum
    // is an int, hence the cast.
    return TextField{static_cast<std::uint16_t>(macrosOffset + 101 * (n - 1)), 100};
  }
  // Fits this record's layout only; for another generation call SysopMacroAt with that
  // generation's offset.
  static constexpr TextField SysopMacro(int n) { return SysopMacroAt(kSysopMacrosOffset, n); }
};

// The largest RENEGADE.DAT of the generations in core/host_format.cpp, which checks it.
constexpr std::size_t kLargestSystemSize = 11473;

// Room for the system record of any generation; a board's own size is its format's.
struct SystemBuffer : FixedRecord<kLargestSystemSize> {
  // The profiles where the pre-2000 layout keeps them (for boards built in tests).
  ValidationProfile Profile(int k) const {
    // Same offsets as in SystemRecord, whatever generation the buffer holds, so the result means
    // something only for that layout. The last profile ends at 8460, well inside the buffer.
    ValidationProfile p;
    std::memcpy(p.data(), &bytes[SystemRecord::kValidationProfilesOffset + 55 * k], 55);
    return p;
  }
  void SetProfile(int k, const ValidationProfile& p) {
    std::memcpy(&bytes[SystemRecord::kValidationProfilesOffset + 55 * k], p.data(), 55);
  }
};

}  // namespace vext
