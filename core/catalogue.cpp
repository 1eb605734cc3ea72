// The catalogue as one table: the rows written out below, and the rows that follow a
// rule (validation profiles, command-line parameters, the answer file) added by
// BuildTable. The whole table is made at compile time, and checked there.
#include "core/catalogue.h"

#include <array>
#include <string>
#include <string_view>

#include "core/level_record.h"

namespace vext {
namespace {

// Shown for item 0 alone. BuildNames puts it there after its loop has given that slot the other
// text.
constexpr std::string_view kNotAssigned = "!<not assigned>";
// Shown for numbers outside the table and also for slots inside it that have no name: the gaps
// between the groups, and items 50 to 54, whose rows carry an empty name.
constexpr std::string_view kOutOfRange = "!<value out of range>";
// This item has no fixed name. Its slot in the name table is never the one returned, because
// ItemName tests for this number first.
constexpr int kAnswerFileItem = 150;

// These two names exist so that the flag column of kRows can be read without counting fields.
// CallerTypedMarked checks the column for the user record's texts, so a wrong kNotTyped there
// stops the build.
constexpr bool kCallerTyped = true;
constexpr bool kNotTyped = false;

using U = UserLayout;
using S = SystemLayout;
using P = ProfileLayout;
using L = LevelRecord;

// Where a written-out row's value is read.
struct Source {
  // Tells which of the other members count. Those a source does not use keep their defaults, so
  // the pointers must not be followed before this has been looked at. None is also the source of a
  // named item that has no field behind it.
  ItemSource source = ItemSource::None;
  // The number within a group: 1 to 5 for option texts and 1 to 10 for macros. It stays 0 where
  // the source needs no number.
  std::uint8_t arg = 0;
  // A pointer to member names a field of the layout and not of one loaded record. That is why the
  // table can be a compile-time constant and still serve whichever record is at hand later.
  HostField UserLayout::*user = nullptr;
  HostField SystemLayout::*system = nullptr;
  // Set by Shortfall alone, which fills user as well: the two sides of a difference come from
  // different records, so one pointer would not do.
  Int32Field requirement{};
};
// These helpers fill Source by position, in the order source, arg, user, system, requirement. The
// 0 holds the place of arg, so members cannot be reordered or inserted without going through all
// the helpers.
constexpr Source User(HostField U::*f) { return {ItemSource::User, 0, f}; }
// Takes the same kind of field as User but tags it differently. Items 1 and 2, the handle and the
// real name, use it; the row itself holds no other sign that they are to be treated apart from
// plain user texts.
constexpr Source UserName(HostField U::*f) { return {ItemSource::UserName, 0, f}; }
// Items 7 and 8 both point to Phone. Only the source tells the whole number from the area code, so
// code that looked at the pointer alone would confuse them.
constexpr Source AreaCode(HostField U::*f) { return {ItemSource::AreaCode, 0, f}; }
// Items 50 to 54 carry options 1 to 5, so k is the item number less 49. The cast would wrap a k
// above 255 without a word, as it is explicit.
constexpr Source Option(int k) { return {ItemSource::Option, static_cast<std::uint8_t>(k)}; }
// Ties a field of the level record to the matching field of the user record. In items 60 to 68
// both arguments name the same quantity, for example TotalTimeOn twice, and nothing here checks
// that pairing, so a new row must get it right by itself.
constexpr Source Shortfall(Int32Field need, HostField U::*f) {
  return {ItemSource::Shortfall, 0, f, nullptr, need};
}
// Carries no index or pointer. The rows 74 to 129 therefore differ only in number and name, and a
// prompt can be told from its neighbours by the item number alone; renumbering one of them changes
// which prompt it means.
constexpr Source Prompt() { return {ItemSource::Prompt}; }
// The null in the middle fills the user member, so a system row never has both pointers set.
constexpr Source System(HostField S::*f) { return {ItemSource::System, 0, nullptr, f}; }
// Keeps a number and its name in the catalogue without a value to read, as items 510 and 512 do.
// Their kind is still KindText, so the slot counts as taken and the item must not be mistaken for
// a gap.
constexpr Source NoField() { return {}; }
// Items 546 to 555 carry macros 1 to 10, so k is the item number less 545.
constexpr Source Macro(int k) { return {ItemSource::Macro, static_cast<std::uint8_t>(k)}; }

struct Row {
  // Decides the slot in the final table. The order of the rows in kRows has no effect, and numbers
  // may be skipped; a skipped one simply stays a slot of KindNone.
  int number;
  std::string_view name;  // double quotes inside a name belong to it
  // Must not be KindNone. Claim takes that value to mean a free slot, so such a row would let a
  // second one with the same number replace it unnoticed.
  ItemKind kind;
  bool callerTyped;
  Source from;
};

// Items with names of their own: user fields, option texts, level differences,
// prompt strings and the system record.
constexpr Row kRows[] = {
    {1, R"(User: Handle)", KindText, kCallerTyped, UserName(&U::Handle)},
    {2, R"(User: Real Name)", KindText, kCallerTyped, UserName(&U::RealName)},
    {3, R"(User: Street Address)", KindText, kCallerTyped, User(&U::StreetAddress)},
    {4, R"(User: City/State)", KindText, kCallerTyped, User(&U::CityState)},
    {5, R"(User: Caller ID String)", KindText, kCallerTyped, User(&U::CallerId)},
    {6, R"(User: Zipcode)", KindText, kCallerTyped, User(&U::Zipcode)},
    {7, R"(User: Phone #)", KindText, kCallerTyped, User(&U::Phone)},
    {8, R"(User: Area Code)", KindText, kCallerTyped, AreaCode(&U::Phone)},
    {9, R"(User: User Defined String 1)", KindText, kCallerTyped, User(&U::UserDefinedString1)},
    {10, R"(User: User Defined String 2)", KindText, kCallerTyped, User(&U::UserDefinedString2)},
    {11, R"(User: User Defined String 3)", KindText, kCallerTyped, User(&U::UserDefinedString3)},
    {12, R"(User: SysOp note)", KindText, kCallerTyped, User(&U::SysOpNote)},
    {13, R"(User: Start Menu)", KindText, kCallerTyped, User(&U::StartMenu)},
    {14, R"(User: Gender)", KindText, kCallerTyped, User(&U::Gender)},
    {15, R"(User: Subscription)", KindText, kCallerTyped, User(&U::Subscription)},
    {16, R"(User: Level to Expire To)", KindText, kCallerTyped, User(&U::LevelToExpireTo)},
    {17, R"(User: Last Conference In)", KindText, kCallerTyped, User(&U::LastConferenceIn)},
    {18, R"(User: Birthdate)", KindText, kCallerTyped, User(&U::Birthdate)},
    {19, R"(User: First On Date)", KindText, kCallerTyped, User(&U::FirstOnDate)},
    {20, R"(User: Last On Date)", KindText, kCallerTyped, User(&U::LastOnDate)},
    {21, R"(User: Total Time On)", KindNumber, kNotTyped, User(&U::TotalTimeOn)},
    {22, R"(User: Uploads in K)", KindNumber, kNotTyped, User(&U::UploadsInK)},
    {23, R"(User: Downloads in K)", KindNumber, kNotTyped, User(&U::DownloadsInK)},
    {24, R"(User: Amount of Credit)", KindNumber, kNotTyped, User(&U::AmountOfCredit)},
    {25, R"(User: Amount of Debit)", KindNumber, kNotTyped, User(&U::AmountOfDebit)},
    {26, R"(User: # Minutes Left Today)", KindNumber, kNotTyped, User(&U::MinutesLeftToday)},
    {27, R"(User: Forward Mail To)", KindNumber, kNotTyped, User(&U::ForwardMailTo)},
    {28, R"(User: # of Uploads)", KindNumber, kNotTyped, User(&U::NumberOfUploads)},
    {29, R"(User: # of Downloads)", KindNumber, kNotTyped, User(&U::NumberOfDownloads)},
    {30, R"(User: # Times On)", KindNumber, kNotTyped, User(&U::TimesOn)},
    {31, R"(User: # Message Posts)", KindNumber, kNotTyped, User(&U::MessagePosts)},
    {32, R"(User: # Email Sent)", KindNumber, kNotTyped, User(&U::EmailSent)},
    {33, R"(User: # Feedback Sent)", KindNumber, kNotTyped, User(&U::FeedbackSent)},
    {34, R"(User: # Mins in Bank)", KindNumber, kNotTyped, User(&U::MinsInBank)},
    {35, R"(User: # Added Today)", KindNumber, kNotTyped, User(&U::AddedToday)},
    {36, R"(User: # kBytes Dwnlded Today)", KindNumber, kNotTyped, User(&U::KBytesDwnldedToday)},
    {37, R"(User: # Files Dwnlded Today)", KindNumber, kNotTyped, User(&U::FilesDwnldedToday)},
    {38, R"(User: Time Withdrawn)", KindNumber, kNotTyped, User(&U::TimeWithdrawn)},
    {39, R"(User: # Last Message Base)", KindNumber, kNotTyped, User(&U::LastMessageBase)},
    {40, R"(User: # Last File Base)", KindNumber, kNotTyped, User(&U::LastFileBase)},
    {41, R"(User: Mail Waiting)", KindNumber, kNotTyped, User(&U::MailWaiting)},
    {42, R"(User: # Times on Today)", KindNumber, kNotTyped, User(&U::TimesOnToday)},
    {43, R"(User: # Illegal Logons)", KindNumber, kNotTyped, User(&U::IllegalLogons)},
    {44, R"(User: Security Level)", KindNumber, kNotTyped, User(&U::SecurityLevel)},
    {45, R"(User: DL Security Level)", KindNumber, kNotTyped, User(&U::DLSecurityLevel)},
    // Bound by number only: the texts of options 1 to 5.
    {50, "", KindText, kNotTyped, Option(1)},
    {51, "", KindText, kNotTyped, Option(2)},
    {52, "", KindText, kNotTyped, Option(3)},
    {53, "", KindText, kNotTyped, Option(4)},
    {54, "", KindText, kNotTyped, Option(5)},
    {60, R"(Level: Total Time Difference)", KindNumber, kNotTyped,
     Shortfall(L::TotalTimeOn, &U::TotalTimeOn)},
    {61, R"(Level: UL in k Difference)", KindNumber, kNotTyped,
     Shortfall(L::UploadsInK, &U::UploadsInK)},
    {62, R"(Level: DL in k Difference)", KindNumber, kNotTyped,
     Shortfall(L::DownloadsInK, &U::DownloadsInK)},
    {63, R"(Level: Credit Differece)", KindNumber, kNotTyped,
     Shortfall(L::AmountOfCredit, &U::AmountOfCredit)},
    {64, R"(Level: Debit Difference)", KindNumber, kNotTyped,
     Shortfall(L::AmountOfDebit, &U::AmountOfDebit)},
    {65, R"(Level: Uploads Difference)", KindNumber, kNotTyped,
     Shortfall(L::NumberOfUploads, &U::NumberOfUploads)},
    {66, R"(Level: Downloads Difference)", KindNumber, kNotTyped,
     Shortfall(L::NumberOfDownloads, &U::NumberOfDownloads)},
    {67, R"(Level: Num Calls Difference)", KindNumber, kNotTyped,
     Shortfall(L::TimesOn, &U::TimesOn)},
    {68, R"(Level: Msg Posts Difference)", KindNumber, kNotTyped,
     Shortfall(L::MessagePosts, &U::MessagePosts)},
    {74, R"(Str: "[Anonymous]")", KindText, kNotTyped, Prompt()},
    {75, R"(Str: "Logon note #1")", KindText, kNotTyped, Prompt()},
    {76, R"(Str: "Logon note #2")", KindText, kNotTyped, Prompt()},
    {77, R"(Str: "Logon prompt")", KindText, kNotTyped, Prompt()},
    {78, R"(Str: "Echo char for PWs")", KindText, kNotTyped, Prompt()},
    {79, R"(Str: "Your password:")", KindText, kNotTyped, Prompt()},
    {80, R"(Str: "Your phone number:")", KindText, kNotTyped, Prompt()},
    {81, R"(Str: "Engage Chat")", KindText, kNotTyped, Prompt()},
    {82, R"(Str: "End Chat")", KindText, kNotTyped, Prompt()},
    {83, R"(Str: "SysOp Working")", KindText, kNotTyped, Prompt()},
    {84, R"(Str: "Pause")", KindText, kNotTyped, Prompt()},
    {85, R"(Str: "Enter Message" line #1)", KindText, kNotTyped, Prompt()},
    {86, R"(Str: "Enter Message" line #2)", KindText, kNotTyped, Prompt()},
    {87, R"(Str: "NewScan begin")", KindText, kNotTyped, Prompt()},
    {88, R"(Str: "NewScan done")", KindText, kNotTyped, Prompt()},
    {89, R"(Str: Message scanning prompt)", KindText, kNotTyped, Prompt()},
    {90, R"(Str: Auto-Message title)", KindText, kNotTyped, Prompt()},
    {91, R"(Str: Auto-Msg border char)", KindText, kNotTyped, Prompt()},
    {92, R"(Str: "SysOp shelling to DOS")", KindText, kNotTyped, Prompt()},
    {93, R"(Str: "thank you for waiting")", KindText, kNotTyped, Prompt()},
    {94, R"(Str: "Paging SysOp, wait...")", KindText, kNotTyped, Prompt()},
    {95, R"(Str: ">>><*><<<")", KindText, kNotTyped, Prompt()},
    {96, R"(Str: "Enter your user name:")", KindText, kNotTyped, Prompt()},
    {97, R"(Str: "Name NOT found...")", KindText, kNotTyped, Prompt()},
    {98, R"(Str: Bulletin line)", KindText, kNotTyped, Prompt()},
    {99, R"(Str: "Protocol (?=List) :")", KindText, kNotTyped, Prompt()},
    {100, R"(Str: "List files-P to pause")", KindText, kNotTyped, Prompt()},
    {101, R"(Str: "Search for new files-")", KindText, kNotTyped, Prompt()},
    {102, R"(Str: "Search dirs for mask")", KindText, kNotTyped, Prompt()},
    {103, R"(Str: "Search for descrip...")", KindText, kNotTyped, Prompt()},
    {104, R"(Str: "Enter str to search..")", KindText, kNotTyped, Prompt()},
    {105, R"(Str: "Download - ")", KindText, kNotTyped, Prompt()},
    {106, R"(Str: "Upload - ")", KindText, kNotTyped, Prompt()},
    {107, R"(Str: "View interior files -")", KindText, kNotTyped, Prompt()},
    {108, R"(Str: "Insufficient credits.")", KindText, kNotTyped, Prompt()},
    {109, R"(Str: "UL/DL ratio is unbal.")", KindText, kNotTyped, Prompt()},
    {110, R"(Str: "Logon incorrect")", KindText, kNotTyped, Prompt()},
    {111, R"(Str: "[Enter]=All files")", KindText, kNotTyped, Prompt()},
    {112, R"(Str: "File mask: ")", KindText, kNotTyped, Prompt()},
    {113, R"(Str: "File added to batch q")", KindText, kNotTyped, Prompt()},
    {114, R"(Str: "Batch download flag -")", KindText, kNotTyped, Prompt()},
    {115, R"(Str: "Begin reading at... :")", KindText, kNotTyped, Prompt()},
    {116, R"(Str: "Begin scanning at...:")", KindText, kNotTyped, Prompt()},
    {117, R"(Str: "Press Enter 4 default")", KindText, kNotTyped, Prompt()},
    {118, R"(Str: ")[ Newscan All ](")", KindText, kNotTyped, Prompt()},
    {119, R"(Str: ")[ Newscan Done ](")", KindText, kNotTyped, Prompt()},
    {120, R"(Str: "Give reason to chat..")", KindText, kNotTyped, Prompt()},
    {121, R"(Str: Quote Line 1)", KindText, kNotTyped, Prompt()},
    {122, R"(Str: Quote Line 2)", KindText, kNotTyped, Prompt()},
    {123, R"(Str: User Defined Question 1)", KindText, kNotTyped, Prompt()},
    {124, R"(Str: User Defined Question 2)", KindText, kNotTyped, Prompt()},
    {125, R"(Str: User Defined Question 3)", KindText, kNotTyped, Prompt()},
    {126, R"(Str: User Defined Title 1)", KindText, kNotTyped, Prompt()},
    {127, R"(Str: User Defined Title 2)", KindText, kNotTyped, Prompt()},
    {128, R"(Str: User Defined Title 3)", KindText, kNotTyped, Prompt()},
    {129, R"(Str: "Continue?")", KindText, kNotTyped, Prompt()},
    {500, R"(RG: DATA Directory)", KindText, kNotTyped, System(&S::DataDirectory)},
    {501, R"(RG: MISC Directory)", KindText, kNotTyped, System(&S::MiscDirectory)},
    {502, R"(RG: MENU Directory)", KindText, kNotTyped, System(&S::MenuDirectory)},
    {503, R"(RG: LOGS Directory)", KindText, kNotTyped, System(&S::LogsDirectory)},
    {504, R"(RG: MSGS Directory)", KindText, kNotTyped, System(&S::MsgsDirectory)},
    {505, R"(RG: NODE Directory)", KindText, kNotTyped, System(&S::NodeDirectory)},
    {506, R"(RG: TEMP Directory)", KindText, kNotTyped, System(&S::TempDirectory)},
    {507, R"(RG: Protocols Directory)", KindText, kNotTyped, System(&S::ProtocolsDirectory)},
    {508, R"(RG: Archives Directory)", KindText, kNotTyped, System(&S::ArchivesDirectory)},
    {509, R"(RG: Multinode Directory)", KindText, kNotTyped, System(&S::MultinodeDirectory)},
    {510, R"(RG: Netmail Directory)", KindText, kNotTyped, NoField()},
    {511, R"(RG: File Attach Directory)", KindText, kNotTyped, System(&S::FileAttachDirectory)},
    {512, R"(RG: Echomail Directory)", KindText, kNotTyped, NoField()},
    {513, R"(RG: BBS Name)", KindText, kNotTyped, System(&S::BbsName)},
    {514, R"(RG: BBS Phone Number)", KindText, kNotTyped, System(&S::BbsPhoneNumber)},
    {515, R"(RG: SysOp's Name)", KindText, kNotTyped, System(&S::SysOpsName)},
    {516, R"(ACS: Invisible Mode)", KindText, kNotTyped, System(&S::InvisibleModeAcs)},
    {517, R"(ACS: Attach Files to Msgs)", KindText, kNotTyped, System(&S::AttachFilesToMsgsAcs)},
    {518, R"(ACS: Change Vote)", KindText, kNotTyped, System(&S::ChangeVoteAcs)},
    {519, R"(ACS: Netmail Access)", KindText, kNotTyped, System(&S::NetmailAccessAcs)},
    {520, R"(ACS: Newuser Password)", KindText, kNotTyped, System(&S::NewuserPasswordAcs)},
    {521, R"(ACS: Minimum Baud Override)", KindText, kNotTyped, System(&S::MinimumBaudOverrideAcs)},
    {522, R"(ACS: QWK Network Reply)", KindText, kNotTyped, System(&S::QwkNetworkReplyAcs)},
    {523, R"(ACS: SysOp)", KindText, kNotTyped, System(&S::SysOpAcs)},
    {524, R"(ACS: Co-SysOp)", KindText, kNotTyped, System(&S::CoSysOpAcs)},
    {525, R"(ACS: Message SysOp)", KindText, kNotTyped, System(&S::MessageSysOpAcs)},
    {526, R"(ACS: File SysOp)", KindText, kNotTyped, System(&S::FileSysOpAcs)},
    {527, R"(ACS: SysOp PW at Logon)", KindText, kNotTyped, System(&S::SysOpPWAtLogonAcs)},
    {528, R"(ACS: See PWs Remotely)", KindText, kNotTyped, System(&S::SeePWsRemotelyAcs)},
    {529, R"(ACS: Post Public Msg)", KindText, kNotTyped, System(&S::PostPublicMsgAcs)},
    {530, R"(ACS: Send E-Mail)", KindText, kNotTyped, System(&S::SendEMailAcs)},
    {531, R"(ACS: See Posted Anon)", KindText, kNotTyped, System(&S::SeePostedAnonAcs)},
    {532, R"(ACS: See Anon E-Mail)", KindText, kNotTyped, System(&S::SeeAnonEMailAcs)},
    {533, R"(ACS: Make Anon Posts)", KindText, kNotTyped, System(&S::MakeAnonPostsAcs)},
    {534, R"(ACS: Send Anon E-Mail)", KindText, kNotTyped, System(&S::SendAnonEMailAcs)},
    {535, R"(ACS: See Unvalidated Files)", KindText, kNotTyped, System(&S::SeeUnvalidatedFilesAcs)},
    {536, R"(ACS: DL Unvalidated Files)", KindText, kNotTyped, System(&S::DLUnvalidatedFilesAcs)},
    {537, R"(ACS: No UL/DL Ratio)", KindText, kNotTyped, System(&S::NoULDLRatioAcs)},
    {538, R"(ACS: No Post/Call Ratio)", KindText, kNotTyped, System(&S::NoPostCallRatioAcs)},
    {539, R"(ACS: No File Credits Check)", KindText, kNotTyped, System(&S::NoFileCreditsCheckAcs)},
    {540, R"(ACS: Uploads Require Val)", KindText, kNotTyped, System(&S::UploadsRequireValAcs)},
    {541, R"(ACS: MCI Codes While Telecon)", KindText, kNotTyped,
     System(&S::MciCodesWhileTeleconAcs)},
    {542, R"(ACS: Override Chat Hours)", KindText, kNotTyped, System(&S::OverrideChatHoursAcs)},
    {543, R"(ACS: User Start Menu)", KindText, kNotTyped, System(&S::UserStartMenuAcs)},
    {544, R"(ACS: Bulletins Filename)", KindText, kNotTyped, System(&S::BulletinsFilenameAcs)},
    {545, R"(ACS: Last System Date)", KindText, kNotTyped, System(&S::LastSystemDateAcs)},
    {546, R"(RG: Sysop Macro 1)", KindText, kNotTyped, Macro(1)},
    {547, R"(RG: Sysop Macro 2)", KindText, kNotTyped, Macro(2)},
    {548, R"(RG: Sysop Macro 3)", KindText, kNotTyped, Macro(3)},
    {549, R"(RG: Sysop Macro 4)", KindText, kNotTyped, Macro(4)},
    {550, R"(RG: Sysop Macro 5)", KindText, kNotTyped, Macro(5)},
    {551, R"(RG: Sysop Macro 6)", KindText, kNotTyped, Macro(6)},
    {552, R"(RG: Sysop Macro 7)", KindText, kNotTyped, Macro(7)},
    {553, R"(RG: Sysop Macro 8)", KindText, kNotTyped, Macro(8)},
    {554, R"(RG: Sysop Macro 9)", KindText, kNotTyped, Macro(9)},
    {555, R"(RG: Sysop Macro 10)", KindText, kNotTyped, Macro(10)},
    {556, R"(RG: SysOp Chat Begin Time)", KindNumber, kNotTyped, System(&S::SysOpChatBeginTime)},
    {557, R"(RG: SysOp Chat End Time)", KindNumber, kNotTyped, System(&S::SysOpChatEndTime)},
    {558, R"(RG: Normal DL Hours Begin)", KindNumber, kNotTyped, System(&S::NormalDLHoursBegin)},
    {559, R"(RG: Normal DL Hours End)", KindNumber, kNotTyped, System(&S::NormalDLHoursEnd)},
    {560, R"(RG: Min Baud Hours Begin)", KindNumber, kNotTyped, System(&S::MinBaudHoursBegin)},
    {561, R"(RG: Min Baud Hours End)", KindNumber, kNotTyped, System(&S::MinBaudHoursEnd)},
    {562, R"(RG: Min Baud DL Hours Begin)", KindNumber, kNotTyped, System(&S::MinBaudDLHoursBegin)},
    {563, R"(RG: Min Baud DL Hours End)", KindNumber, kNotTyped, System(&S::MinBaudDLHoursEnd)},
    {564, R"(RG: Min Baud Rate to Logon)", KindNumber, kNotTyped, System(&S::MinBaudRateToLogon)},
    {565, R"(RG: Min Baud Rate to DL)", KindNumber, kNotTyped, System(&S::MinBaudRateToDL)},
    {566, R"(RG: Max Email Per Call)", KindNumber, kNotTyped, System(&S::MaxEmailPerCall)},
    {567, R"(RG: Max Feedback Per Call)", KindNumber, kNotTyped, System(&S::MaxFeedbackPerCall)},
    {568, R"(RG: Max Posts Per Call)", KindNumber, kNotTyped, System(&S::MaxPostsPerCall)},
    {569, R"(RG: Max Sysop Pages Per Call)", KindNumber, kNotTyped,
     System(&S::MaxSysopPagesPerCall)},
    {570, R"(RG: Max Mail Waiting)", KindNumber, kNotTyped, System(&S::MaxMailWaiting)},
    {571, R"(RG: Max Mail - Co-SysOp +)", KindNumber, kNotTyped, System(&S::MaxMailCoSysOp)},
    {572, R"(RG: Logon PW Tries Allowed)", KindNumber, kNotTyped, System(&S::LogonPWTriesAllowed)},
    {573, R"(RG: SysOp Color in Chat Mode)", KindNumber, kNotTyped,
     System(&S::SysOpColorInChatMode)},
    {574, R"(RG: User Color in Chat Mode)", KindNumber, kNotTyped, System(&S::UserColorInChatMode)},
    {575, R"(RG: Min Drive Space, Posts)", KindNumber, kNotTyped, System(&S::MinDriveSpacePosts)},
    {576, R"(RG: Min Drive Space, UL)", KindNumber, kNotTyped, System(&S::MinDriveSpaceUL)},
    {577, R"(RG: Days to Keep SYSOP##.LOG)", KindNumber, kNotTyped, System(&S::DaysToKeepSysopLog)},
    {578, R"(RG: Min Before Event Warning)", KindNumber, kNotTyped,
     System(&S::MinBeforeEventWarning)},
    {579, R"(RG: Min Before Blanking WFC)", KindNumber, kNotTyped,
     System(&S::MinBeforeBlankingWfc)},
    {580, R"(RG: File Credit Compen Ratio)", KindNumber, kNotTyped,
     System(&S::FileCreditCompenRatio)},
    {581, R"(RG: File Credit Base Size)", KindNumber, kNotTyped, System(&S::FileCreditBaseSize)},
    {582, R"(RG: Percent Time to Refund)", KindNumber, kNotTyped, System(&S::PercentTimeToRefund)},
    {583, R"(RG: SysOp File Base Number)", KindNumber, kNotTyped, System(&S::SysOpFileBaseNumber)},
    {584, R"(RG: Max K Allowed in TEMP)", KindNumber, kNotTyped, System(&S::MaxKAllowedInTemp)},
    {585, R"(RG: Min K to Allow Resume)", KindNumber, kNotTyped, System(&S::MinKToAllowResume)},
    {586, R"(RG: Credits Per Minute Cost)", KindNumber, kNotTyped,
     System(&S::CreditsPerMinuteCost)},
    {587, R"(RG: Credits Per Post Cost)", KindNumber, kNotTyped, System(&S::CreditsPerPostCost)},
    {588, R"(RG: Credits Per Email Sent)", KindNumber, kNotTyped, System(&S::CreditsPerEmailSent)},
    {589, R"(RG: Logon "Free" Time)", KindNumber, kNotTyped, System(&S::LogonFreeTime)},
    {590, R"(RG: System Caller Number)", KindNumber, kNotTyped, System(&S::SystemCallerNumber)},
    {591, R"(RG: Number of Users)", KindNumber, kNotTyped, System(&S::NumberOfUsers)},
    {592, R"(RG: Change Password Days)", KindNumber, kNotTyped, System(&S::ChangePasswordDays)},
    {593, R"(RG: % of File Points Back)", KindNumber, kNotTyped,
     System(&S::PercentOfFilePointsBack)},
    {594, R"(RG: Check Birth at x Logons)", KindNumber, kNotTyped, System(&S::CheckBirthAtXLogons)},
    {595, R"(RG: Days Online)", KindNumber, kNotTyped, System(&S::DaysOnline)},
    {596, R"(RG: Total Calls)", KindNumber, kNotTyped, System(&S::TotalCalls)},
    {597, R"(RG: Total Usage in Minutes)", KindNumber, kNotTyped, System(&S::TotalUsageInMinutes)},
    {598, R"(RG: Total Number of Posts)", KindNumber, kNotTyped, System(&S::TotalNumberOfPosts)},
    {599, R"(RG: Total Number of DLs)", KindNumber, kNotTyped, System(&S::TotalNumberOfDLs)},
    {600, R"(RG: Total Number of ULs)", KindNumber, kNotTyped, System(&S::TotalNumberOfULs)},
};

// The validation profile fields, one row each for every letter A..Z: the texts from
// 200 in steps of three, the numbers from 278 in steps of four.
struct ProfileRow {
  // Only the part after the prefix, which BuildTable puts in front for each letter: "New SL"
  // becomes "Val A: New SL". The prefix takes 7 characters of the width allowed for a name.
  std::string_view name;
  HostField P::*field;
};
// The position in this array is part of the item number. For B the three texts are items 203, 204
// and 205, so swapping two entries would change what existing numbers mean.
constexpr ProfileRow kProfileTexts[] = {
    {"Description", &P::Description},
    {"Level to Expire to", &P::LevelToExpireTo},
    {"User Start Menu", &P::UserStartMenu},
};
// Position counts here too: for B the four numbers are items 282 to 285, and the expiration date
// is the last of them.
constexpr ProfileRow kProfileNumbers[] = {
    {"New SL", &P::NewSL},
    {"New DSL", &P::NewDSL},
    {"New Credits", &P::NewCredits},
    {"Expiration Date", &P::ExpirationDate},
};
// The two blocks touch. Twenty-six letters of three texts fill 200 to 277, and the numbers follow
// from 278 to 381. A fourth text would need a new step and a new start for the numbers; Claim
// would stop the build if the blocks ran into each other.
constexpr int kFirstProfileText = 200, kFirstProfileNumber = 278;
// Counting begins at option 1, so the parameters are items 401 to 410 and 400 itself stays free.
constexpr int kFirstParameter = 400;  // + n for option n

using Table = std::array<ItemRow, kLastItem + 1>;

// A name too long or a number given twice is no constant: the table does not compile.
constexpr void SetName(ItemRow& row, std::string_view a, std::string_view b = {}) {
  // A throw is allowed in a constexpr function as long as the evaluation does not reach it. While
  // kTable is being made, reaching it is a compile error that points to the offending row.
  if (a.size() + b.size() > static_cast<std::size_t>(kItemNameWidth)) throw "name too long";
  std::size_t at = 0;
  for (char c : a) row.name[at++] = c;
  for (char c : b) row.name[at++] = c;
  // The terminator goes behind the last character, so a name of the full width needs one element
  // more than kItemNameWidth. BuildNames relies on it when it makes a string_view from the array.
  row.name[at] = '\0';
}
// Hands out the slot for a number once. The slot counts as taken only after the caller has set
// kind, so each caller must do that before the next claim; the reference stays good because the
// table never changes size.
constexpr ItemRow& Claim(Table& table, int number) {
  // Zero is refused although the array has that slot, since item 0 stands for no assignment.
  // kLastItem itself is allowed, as the array holds one element more than that number.
  if (number < 1 || number > kLastItem) throw "item number out of range";
  ItemRow& row = table[static_cast<std::size_t>(number)];
  if (row.kind != KindNone) throw "item given twice";
  return row;
}

// Fills the slots group by group. The order of the groups does not matter: a number wanted by two
// of them is caught by Claim whichever comes first.
constexpr Table BuildTable() {
  Table table{};
  // Gaps get their number too. BuildNames places each name by row.number, and without this step
  // the names of unclaimed slots would all be written over slot 0.
  for (int i = 0; i <= kLastItem; ++i)
    table[static_cast<std::size_t>(i)].number = static_cast<std::int16_t>(i);
  // Copies what a written-out row knows; the profile pointer is left alone, because no row in
  // kRows reads a validation profile.
  for (const Row& r : kRows) {
    ItemRow& row = Claim(table, r.number);
    row.kind = r.kind;
    row.callerTyped = r.callerTyped;
    row.source = r.from.source;
    row.arg = r.from.arg;
    row.user = r.from.user;
    row.system = r.from.system;
    row.requirement = r.from.requirement;
    SetName(row, r.name);
  }
  for (int k = 0; k < 26; ++k) {
    // The array has no terminator, so the view below must take its length from sizeof. For k = 2
    // it reads "Val C: ", and it has to outlive the calls to place in the same round.
    const char prefix[] = {'V', 'a', 'l', ' ', static_cast<char>('A' + k), ':', ' '};
    const std::string_view letter(prefix, sizeof prefix);
    auto place = [&](int number, ItemKind kind, const ProfileRow& p) {
      ItemRow& row = Claim(table, number);
      row.kind = kind;
      row.source = ItemSource::Profile;
      // The letter is kept from 0, with A as 0 and Z as 25, unlike the options, macros and
      // command-line parameters, whose arg starts at 1.
      row.arg = static_cast<std::uint8_t>(k);
      row.profile = p.field;
      SetName(row, letter, p.name);
    };
    // For Z, k is 25 and the last text gets 200 + 75 + 2 = 277, right below the first of the
    // numbers. The bound 3 and the step 3 both stand for the size of kProfileTexts and must change
    // with it.
    for (int f = 0; f < 3; ++f) place(kFirstProfileText + 3 * k + f, KindText, kProfileTexts[f]);
    // Here 4 is both the step and the size of kProfileNumbers. The last item is 278 + 100 + 3 =
    // 381, which leaves 382 to 400 free before the parameters.
    for (int f = 0; f < 4; ++f)
      place(kFirstProfileNumber + 4 * k + f, KindNumber, kProfileNumbers[f]);
  }
  for (int n = 1; n <= 10; ++n) {
    ItemRow& row = Claim(table, kFirstParameter + n);
    row.kind = KindParameter;
    row.source = ItemSource::Parameter;
    row.arg = static_cast<std::uint8_t>(n);
    // One digit is used for 1 to 9 and both for 10: n = 7 gives '7' and '0' with a length of 1, n
    // = 10 gives '1' and '0' with a length of 2. This holds only up to 10, so a longer list of
    // parameters needs another way to write the number.
    const char digits[] = {static_cast<char>(n < 10 ? '0' + n : '1'), '0'};
    SetName(row, "Param: Cmdline Parameter ", std::string_view(digits, n < 10 ? 1 : 2));
  }
  // Named from its MCI record: its base name and ".ASW".
  ItemRow& answer = Claim(table, kAnswerFileItem);
  // No SetName here, so the slot's name stays empty and the true one is made in ItemName, where
  // the record is known.
  answer.kind = KindFile;
  answer.callerTyped = kCallerTyped;
  answer.source = ItemSource::AnswerFile;
  return table;
}

// Being constexpr, it forces BuildTable to run in the compiler, which turns the throws above into
// build errors. It lives as long as the program, so references into it can be kept.
constexpr Table kTable = BuildTable();

// Every value that callers type is marked: the user record's texts and the answer
// file's lines.
constexpr bool CallerTypedMarked() {
  for (const ItemRow& row : kTable) {
    // Only texts are held to the rule. Items 21 to 45 also come from the user record, but they are
    // numbers and may stay unmarked.
    const bool userText = row.kind == KindText &&
                          (row.source == ItemSource::User || row.source == ItemSource::UserName ||
                           row.source == ItemSource::AreaCode);
    // The test goes one way: a missing mark fails, while a mark on some other row passes. A new
    // source that delivers text typed by callers has to be added to the condition above, or its
    // rows go unchecked.
    if ((userText || row.source == ItemSource::AnswerFile) && !row.callerTyped) return false;
  }
  return true;
}
static_assert(CallerTypedMarked(), "a value that callers type must be marked so");

// Stands in for numbers outside the table, so that CatalogueRow can return a reference in every
// case. Its kind is KindNone, the same default that Claim depends on in a fresh table.
constexpr ItemRow kNoItem{};

// Blank-padded (or cut) to exactly kItemNameWidth characters.
std::string Padded(std::string_view name) {
  // substr stops at the end of a shorter name, so this line only cuts and the next only pads. An
  // empty name comes out as blanks of the full width.
  std::string s(name.substr(0, kItemNameWidth));
  s.resize(kItemNameWidth, ' ');
  return s;
}

using NameTable = std::array<std::string, kLastItem + 1>;

// Makes the padded names once for all slots, so that a lookup is a plain index and needs no test
// for missing names.
NameTable BuildNames() {
  NameTable names;
  for (const ItemRow& row : kTable)
    names[static_cast<std::size_t>(row.number)] =
        Padded(row.name[0] ? std::string_view(row.name) : kOutOfRange);
  // Must follow the loop: row 0 has no name either, and the loop has just given it the
  // out-of-range text.
  names[0] = Padded(kNotAssigned);
  return names;
}

// The names are built at the first call and not at program start, so they are ready even for a
// caller that runs during static initialisation. The language lets one thread build them while
// others wait.
const NameTable& Names() {
  static const NameTable names = BuildNames();
  return names;
}

}  // namespace

// Accepts any int. A gap inside the table returns its own row, with its number and KindNone, while
// a number such as -1 returns kNoItem; the check must come before the cast, which would turn -1
// into a huge index.
const ItemRow& CatalogueRow(int item) {
  return item >= 0 && item <= kLastItem ? kTable[static_cast<std::size_t>(item)] : kNoItem;
}

// KindNone covers both gaps and numbers outside the table. Items 510 and 512 give KindText
// although they have no source, so the kind alone does not promise a value.
ItemKind KindOfItem(int item) { return CatalogueRow(item).kind; }

// Reports the flag and not where the value is stored: item 21 is read from the user record and
// still gives false, because it is a number.
bool IsCallerTyped(int item) { return CatalogueRow(item).callerTyped; }

// The record matters for the answer file item only; the other names are copies from the prepared
// table. The result has kItemNameWidth characters in every case, so callers can line names up in
// columns.
std::string ItemName(int item, const MciRecord& rec) {
  // The base name is shown as the bytes stand; it is never used as a path here.
  if (item == kAnswerFileItem) return Padded(rec.Get(MciRecord::FileBaseName) + ".ASW");
  // Needed before the index below. Gaps inside the range need no test here, as BuildNames has
  // already given them the same text.
  if (item < 0 || item > kLastItem) return Padded(kOutOfRange);
  return Names()[static_cast<std::size_t>(item)];
}

// For callers without a record. Item 150 is then named from the base name of a default-constructed
// record, so its name is of use only through the other overload.
std::string ItemName(int item) { return ItemName(item, MciRecord{}); }

}  // namespace vext
