// vext-sample-board: writes a small Renegade board for trying Vextril out.
//
//   vext-sample-board DIR [--users N] [--generation G0|G1|G2|G4]
//
// DIR/RG holds RENEGADE.DAT, DIR/RG/DATA the users, their index and the prompt
// strings, DIR/RG/MISC the answer files, DIR/ADDON the add-on's files. The host
// files name their directories as drive C:, so run the tool with VEXT_DRIVE_C=DIR
// and DIR/ADDON as the current directory. --users N fills the board up to N users
// with generated callers (for the benchmark) and prints the handle of the last one.
// --generation writes the host's files as that generation keeps them (G0, the
// pre-2000 layout, by default): the same board, converted field by field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host_field.h"
#include "core/host_format.h"
#include "core/index_record.h"
#include "core/language_prompts.h"
#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/prompt_strings.h"
#include "core/setup_record.h"
#include "core/strings.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "samples/sample_screen.h"

namespace {

using namespace vext;
namespace fs = std::filesystem;

// ---- Writing ----

template <typename Record>
bool WriteRecords(const fs::path& path, const std::vector<Record>& records) {
  // Opening with "wb" empties a file left from an earlier run. An empty vector is valid input: the
  // loop does nothing and a file of zero bytes remains, which is how SHORTMSG.DAT and VEXTLEVS.DAT
  // come to exist.
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  // After the first failed write the && keeps fwrite from being called again, though the loop
  // still runs out.
  for (const Record& r : records) ok = ok && std::fwrite(r.data(), Record::kSize, 1, f) == 1;
  // fclose stands before ok so that the file is closed even after a failed write. Its result
  // counts too, because buffered data may reach the disk only here and a full disk then shows up
  // as a failed close.
  return std::fclose(f) == 0 && ok;
}

// A file with a single record goes through WriteRecords as a vector of one copy, so both share the
// same error handling.
template <typename Record>
bool WriteRecord(const fs::path& path, const Record& record) {
  return WriteRecords(path, std::vector<Record>{record});
}

// ---- The host's system record ----

SystemRecord MakeSystemRecord(int userCount) {
  SystemRecord s;
  s.Set(SystemRecord::DataDirectory, "C:\\RG\\DATA\\");
  s.Set(SystemRecord::MiscDirectory, "C:\\RG\\MISC\\");
  s.Set(SystemRecord::MenuDirectory, "C:\\RG\\MENU\\");
  s.Set(SystemRecord::LogsDirectory, "C:\\RG\\LOGS\\");
  s.Set(SystemRecord::MsgsDirectory, "C:\\RG\\MSGS\\");
  s.Set(SystemRecord::NodeDirectory, "C:\\RG\\NODE\\");
  s.Set(SystemRecord::TempDirectory, "C:\\RG\\TEMP\\");
  s.Set(SystemRecord::ProtocolsDirectory, "C:\\RG\\PROT\\");
  s.Set(SystemRecord::ArchivesDirectory, "C:\\RG\\ARCS\\");
  s.Set(SystemRecord::MultinodeDirectory, "C:\\RG\\MULTI\\");
  s.Set(SystemRecord::FileAttachDirectory, "C:\\RG\\FILEATT\\");
  s.Set(SystemRecord::BbsName, "The Amber Lantern BBS");
  s.Set(SystemRecord::BbsPhoneNumber, "503-555-0199");
  s.Set(SystemRecord::SysOpsName, "Darren Kole");

  // Times of day are minutes since midnight: 1080 is 18:00 and 1380 is 23:00, the chat hours that
  // the fifth sysop macro below announces. Keep the two in step. The hour ranges from 0 to 1439
  // span the whole day, 1439 being 23:59.
  s.Set(SystemRecord::SysOpChatBeginTime, 1080);
  s.Set(SystemRecord::SysOpChatEndTime, 1380);
  s.Set(SystemRecord::NormalDLHoursBegin, 0);
  s.Set(SystemRecord::NormalDLHoursEnd, 1439);
  s.Set(SystemRecord::MinBaudHoursBegin, 0);
  s.Set(SystemRecord::MinBaudHoursEnd, 1439);
  s.Set(SystemRecord::MinBaudDLHoursBegin, 0);
  s.Set(SystemRecord::MinBaudDLHoursEnd, 1439);
  s.Set(SystemRecord::MinBaudRateToLogon, 2400);
  s.Set(SystemRecord::MinBaudRateToDL, 9600);

  s.Set(SystemRecord::NewuserPasswordAcs, "");
  s.Set(SystemRecord::MinimumBaudOverrideAcs, "s50");
  s.Set(SystemRecord::QwkNetworkReplyAcs, "s100");
  s.Set(SystemRecord::SysOpAcs, "s255");
  s.Set(SystemRecord::CoSysOpAcs, "s250");
  s.Set(SystemRecord::MessageSysOpAcs, "s240");
  s.Set(SystemRecord::FileSysOpAcs, "s240");
  s.Set(SystemRecord::SysOpPWAtLogonAcs, "s250");
  s.Set(SystemRecord::SeePWsRemotelyAcs, "s255");
  s.Set(SystemRecord::PostPublicMsgAcs, "s20");
  s.Set(SystemRecord::SendEMailAcs, "s20");
  s.Set(SystemRecord::SeePostedAnonAcs, "s240");
  s.Set(SystemRecord::SeeAnonEMailAcs, "s240");
  s.Set(SystemRecord::MakeAnonPostsAcs, "s100");
  s.Set(SystemRecord::SendAnonEMailAcs, "s100");
  s.Set(SystemRecord::SeeUnvalidatedFilesAcs, "s200");
  s.Set(SystemRecord::DLUnvalidatedFilesAcs, "s200");
  s.Set(SystemRecord::NoULDLRatioAcs, "s150");
  s.Set(SystemRecord::NoPostCallRatioAcs, "s150");
  s.Set(SystemRecord::NoFileCreditsCheckAcs, "s150");
  s.Set(SystemRecord::UploadsRequireValAcs, "s20");
  s.Set(SystemRecord::MciCodesWhileTeleconAcs, "s50");
  s.Set(SystemRecord::OverrideChatHoursAcs, "s200");
  s.Set(SystemRecord::UserStartMenuAcs, "s255");
  // Despite its name this field takes a file name here, and LastSystemDateAcs on the next line
  // takes a date, so neither holds an access condition like its neighbours.
  s.Set(SystemRecord::BulletinsFilenameAcs, "BULLETIN");
  s.Set(SystemRecord::LastSystemDateAcs, "03/14/96");
  s.Set(SystemRecord::NetmailAccessAcs, "s100");
  s.Set(SystemRecord::InvisibleModeAcs, "s250");
  s.Set(SystemRecord::AttachFilesToMsgsAcs, "s100");
  s.Set(SystemRecord::ChangeVoteAcs, "s30");

  s.Set(SystemRecord::MaxEmailPerCall, 10);
  s.Set(SystemRecord::MaxFeedbackPerCall, 3);
  s.Set(SystemRecord::MaxPostsPerCall, 20);
  s.Set(SystemRecord::MaxSysopPagesPerCall, 2);
  s.Set(SystemRecord::MaxMailWaiting, 50);
  s.Set(SystemRecord::MaxMailCoSysOp, 200);
  s.Set(SystemRecord::LogonPWTriesAllowed, 3);
  s.Set(SystemRecord::SysOpColorInChatMode, 11);
  s.Set(SystemRecord::UserColorInChatMode, 14);
  s.Set(SystemRecord::MinDriveSpacePosts, 500);
  s.Set(SystemRecord::MinDriveSpaceUL, 2000);
  s.Set(SystemRecord::DaysToKeepSysopLog, 14);
  s.Set(SystemRecord::MinBeforeEventWarning, 5);
  s.Set(SystemRecord::MinBeforeBlankingWfc, 3);
  s.Set(SystemRecord::FileCreditCompenRatio, 2);
  s.Set(SystemRecord::FileCreditBaseSize, 10);
  s.Set(SystemRecord::PercentTimeToRefund, 50);
  s.Set(SystemRecord::SysOpFileBaseNumber, 1);
  s.Set(SystemRecord::MaxKAllowedInTemp, 4096);
  s.Set(SystemRecord::MinKToAllowResume, 100);
  s.Set(SystemRecord::CreditsPerMinuteCost, 1);
  s.Set(SystemRecord::CreditsPerPostCost, 2);
  s.Set(SystemRecord::CreditsPerEmailSent, 1);
  s.Set(SystemRecord::LogonFreeTime, 5);
  s.Set(SystemRecord::SystemCallerNumber, 48213);
  // The field is 16 bits and signed. The limit of 32767 on --users is the largest value it can
  // hold.
  s.Set(SystemRecord::NumberOfUsers, static_cast<std::int16_t>(userCount));
  s.Set(SystemRecord::ChangePasswordDays, 90);
  s.Set(SystemRecord::PercentOfFilePointsBack, 10);
  s.Set(SystemRecord::CheckBirthAtXLogons, 25);
  s.Set(SystemRecord::DaysOnline, 1512);
  s.Set(SystemRecord::TotalCalls, 48213);
  s.Set(SystemRecord::TotalUsageInMinutes, 1204551);
  s.Set(SystemRecord::TotalNumberOfPosts, 17240);
  s.Set(SystemRecord::TotalNumberOfDLs, 30915);
  s.Set(SystemRecord::TotalNumberOfULs, 4120);

  // One name for each profile from A to Z, in letter order. The loop below indexes the table by k,
  // so an entry moved here moves to another letter.
  constexpr std::string_view kProfileNames[26] = {
      "Guest",          "New User",       "Validated",      "Regular",       "Contributor",
      "Uploader",       "Writer",         "Gamer",          "Artist",        "Musician",
      "Programmer",     "Net Reader",     "Net Writer",     "Patron",        "Donor",
      "Silver Donor",   "Gold Donor",     "Moderator",      "File Keeper",   "Message Keeper",
      "Co-Sysop Aide",  "Co-Sysop",       "Remote Sysop",   "Sysop Friend",  "Sysop Family",
      "Sysop"};
  // Profile k belongs to the letter 'A' + k. The values are derived from k so that the profiles
  // differ from each other and a mixed-up index shows. The filled profile goes back into the
  // system record through SetProfile at the end of the pass.
  for (int k = 0; k < 26; ++k) {
    ValidationProfile p = s.Profile(k);
    const char letter = static_cast<char>('A' + k);
    p.Set(ValidationProfile::Description, std::string(kProfileNames[k]));
    // The top profile, k = 25, gets 10 + 225 = 235 here and 230 on the next line, so both still
    // fit in a byte.
    p.Set(ValidationProfile::NewSL, static_cast<std::uint8_t>(10 + 9 * k));
    p.Set(ValidationProfile::NewDSL, static_cast<std::uint8_t>(5 + 9 * k));
    // Sets each fifth letter up to the profile's own, and the next line adds that letter itself.
    // Profile M (k = 12) gets A, F, K and M. For K (k = 10) the loop already reaches K, and
    // setting it again changes nothing.
    for (int f = 0; f <= k; f += 5) p.Put(ValidationProfile::NewArFlags, 'A' + f, true);
    p.Put(ValidationProfile::NewArFlags, letter, true);
    // Flag numbers stay within 0 to 23, so the last two profiles wrap round: Y (k = 24) gets flag
    // 0 and Z gets flag 1, the same as A and B.
    p.Put(ValidationProfile::NewUserFlags, k % 24, true);
    p.Set(ValidationProfile::CreditBonus, static_cast<std::int16_t>(25 * (k + 1)));
    p.Set(ValidationProfile::NewCredits, 100 * (k + 1));
    p.Set(ValidationProfile::ExpirationDate, static_cast<std::uint16_t>(30 * (k + 1)));
    // A profile expires to the letter before it, D to C for example. A has no letter before it and
    // expires to itself.
    p.Set(ValidationProfile::LevelToExpireTo, static_cast<std::uint8_t>(k == 0 ? 'A' : letter - 1));
    // The two settings follow different cycles, so the profiles cover the four combinations: k = 0
    // has both, k = 2 only this one, k = 3 only the next and k = 1 neither.
    p.Set(ValidationProfile::AddArFlags, k % 2 == 0);
    p.Set(ValidationProfile::AddUserFlags, k % 3 == 0);
    // The std::string is needed: adding a char to a bare literal would move a pointer instead of
    // appending the letter. The results run from MAINA to MAINZ.
    p.Set(ValidationProfile::UserStartMenu, std::string("MAIN") + letter);
    s.SetProfile(k, p);
  }

  constexpr std::string_view kMacros[10] = {
      "Welcome aboard! Read the bulletins before you post.",
      "The file areas close for maintenance on Sundays at 3am.",
      "Please keep the message bases clean.",
      "Upload two files and your ratio is reset.",
      "Chat hours are 6pm to 11pm, Pacific time.",
      "Need help? Leave feedback to the sysop.",
      "Our FidoNet address is 1:105/42.",
      "Donations keep the lantern lit. Thank you!",
      "Door games reset on the first of each month.",
      "Goodbye, and call again soon!"};
  // Macros are numbered from 1 while the array starts at 0, hence n - 1.
  for (int n = 1; n <= 10; ++n) s.Set(SystemRecord::SysopMacro(n), kMacros[n - 1]);
  return s;
}

// ---- Prompt strings ----

PromptStrings MakePromptStrings() {
  // The table is read by position, entry 0 being item 74, and the numbers at the right are only
  // comments. An entry added or dropped in the middle shifts the text of each item after it. The
  // loop below needs all 56 entries, 74 to 129.
  constexpr std::string_view kPrompts[] = {
      "[Anonymous]",                         // 74
      "Welcome to the Amber Lantern!",       // 75
      "Home of the Vextril add-on.",         // 76
      "Enter your handle or user number: ",  // 77
      "*",                                   // 78
      "Your password: ",                     // 79
      "Your phone number: ",                 // 80
      "Chat mode engaged.",                  // 81
      "Chat mode ended.",                    // 82
      "The sysop is working on your account...",  // 83
      "(Pause) ",                            // 84
      "Enter your message now.",             // 85
      "Type /S to save, /A to abort.",       // 86
      "Scanning for new messages...",        // 87
      "New message scan complete.",          // 88
      "Read, Skip, Quit? ",                  // 89
      "Auto-Message",                        // 90
      "-",                                   // 91
      "The sysop is shelling to DOS...",     // 92
      "Thank you for waiting.",              // 93
      "Paging the sysop, please wait...",    // 94
      ">>><*><<<",                           // 95
      "Enter your user name: ",              // 96
      "Name NOT found in the user list.",    // 97
      "Bulletins waiting for you:",          // 98
      "Protocol (?=List) : ",                // 99
      "Listing files - P to pause",          // 100
      "Search for new files - ",             // 101
      "Search directories for file mask ",   // 102
      "Search for a description...",         // 103
      "Enter the text to search for: ",      // 104
      "Download - ",                         // 105
      "Upload - ",                           // 106
      "View interior files - ",              // 107
      "Insufficient credits.",               // 108
      "Your UL/DL ratio is unbalanced.",     // 109
      "Logon incorrect.",                    // 110
      "[Enter]=All files",                   // 111
      "File mask: ",                         // 112
      "File added to the batch queue.",      // 113
      "Batch download flag - ",              // 114
      "Begin reading at message... : ",      // 115
      "Begin scanning at message...: ",      // 116
      "Press Enter for the default.",        // 117
      ")[ Newscan All ](",                   // 118
      ")[ Newscan Done ](",                  // 119
      "Give a reason to chat: ",             // 120
      "In a message to @T, @F wrote:",       // 121
      "-----",                               // 122
      "What computer do you use?",           // 123
      "How did you hear of us?",             // 124
      "Favourite door game?",                // 125
      "Computer",                            // 126
      "Referral",                            // 127
      "Door Game",                           // 128
      "Your session has ended. Call again!", // 129
  };
  PromptStrings p;
  for (int item = 74; item <= 129; ++item) {
    std::string_view text = kPrompts[item - 74];
    // Some items are stored as a single byte instead of a string. Of those only the first
    // character of the text is used, so their entries in the table must not be empty.
    if (PromptStrings::IsPromptChar(item))
      p.bytes[PromptStrings::PromptOffset(item)] = static_cast<std::uint8_t>(text[0]);
    else
      p.Set(PromptStrings::PromptText(item), text);
  }
  return p;
}

// ---- Users ----

struct SampleUser {
  // These views own no text. Whoever builds a SampleUser from strings must keep them alive until
  // MakeUser has copied the values into a record.
  std::string_view handle, realName, city, phone, birthdate, note;
  char gender;
  // MakeUser writes this one level to both the security level and the download level, and from 50
  // upwards it also grants the AR flag B.
  std::uint8_t sl;
  std::int32_t credit;
};

// The order matters, because a user's position here becomes the record number, counted from 0. The
// length of the table is also the smallest N that --users accepts.
constexpr SampleUser kSampleUsers[] = {
    {"Sysop", "Darren Kole", "Portland, OR", "503-555-0101", "04/12/66", "The boss", 'M', 255, 5000},
    {"Night Owl", "Mary Jones", "Salem, OR", "503-555-0142", "11/02/74", "Chat regular", 'F', 50, 120},
    {"Zephyr", "Tom Baker", "Eugene, OR", "541-555-0177", "07/30/79", "Door games", 'M', 30, 25},
    {"Acid Rain", "Lisa Chen", "Seattle, WA", "206-555-0123", "02/14/81", "ANSI artist", 'F', 80, 900},
    {"Moondog", "Peter Hall", "Tacoma, WA", "253-555-0190", "09/09/70", "", 'M', 20, 0},
    {"Blue Thunder", "Sam Ortiz", "Boise, ID", "208-555-0115", "12/25/77", "Uploader", 'M', 60, 340},
};

// Turns a SampleUser into a full host record. What the struct lacks is either a constant or
// derived from number, so that users can be told apart in a listing: number 2 lives at 114 Lantern
// Way, has zip code 97002 and 674 minutes of total time. The result depends on nothing but the
// arguments, so the same call gives the same record.
UserRecord MakeUser(const SampleUser& u, int number) {
  UserRecord r;
  r.Set(UserRecord::Handle, u.handle);
  r.Set(UserRecord::RealName, u.realName);
  r.Set(UserRecord::Phone, u.phone);
  r.Set(UserRecord::Birthdate, u.birthdate);
  r.Set(UserRecord::FirstOnDate, "01/15/94");
  r.Set(UserRecord::LastOnDate, "03/13/96");
  r.Set(UserRecord::StreetAddress, IntToStr(100 + 7 * number) + " Lantern Way");
  r.Set(UserRecord::CityState, u.city);
  r.Set(UserRecord::Zipcode, IntToStr(97000 + number));
  r.Set(UserRecord::UserDefinedString1, "Amiga 1200");
  r.Set(UserRecord::UserDefinedString2, "A friend");
  r.Set(UserRecord::UserDefinedString3, "Legend of the Red Dragon");
  r.Set(UserRecord::SysOpNote, u.note);
  r.Set(UserRecord::StartMenu, "MAIN");
  r.Put(UserRecord::ArFlags, 'A', true);
  if (u.sl >= 50) r.Put(UserRecord::ArFlags, 'B', true);
  r.Set(UserRecord::Gender, static_cast<std::uint8_t>(u.gender));
  r.Set(UserRecord::TotalTimeOn, 600 + 37 * number);
  r.Set(UserRecord::UploadsInK, 2048 + 311 * number);
  r.Set(UserRecord::DownloadsInK, 8192 + 523 * number);
  r.Set(UserRecord::MinutesLeftToday, 60);
  // Record numbers start at 0, so 0 would name a real user here. -1 names none.
  r.Set(UserRecord::ForwardMailTo, -1);
  r.Set(UserRecord::NumberOfUploads, static_cast<std::uint16_t>(12 + number));
  r.Set(UserRecord::NumberOfDownloads, static_cast<std::uint16_t>(40 + 3 * number));
  r.Set(UserRecord::TimesOn, static_cast<std::uint16_t>(25 + 5 * number));
  r.Set(UserRecord::MessagePosts, static_cast<std::uint16_t>(10 + 2 * number));
  r.Set(UserRecord::EmailSent, static_cast<std::uint16_t>(4 + number));
  r.Set(UserRecord::FeedbackSent, 1);
  // Cycles through 0 to 3 waiting mails, so the board has users with mail and users without.
  r.Set(UserRecord::MailWaiting, static_cast<std::uint8_t>(number % 4));
  r.Set(UserRecord::TimesOnToday, 1);
  r.Set(UserRecord::LastMessageBase, 1);
  r.Set(UserRecord::LastFileBase, 1);
  r.Set(UserRecord::SecurityLevel, u.sl);
  r.Set(UserRecord::DLSecurityLevel, u.sl);
  r.Set(UserRecord::LastConferenceIn, '@');
  r.Set(UserRecord::AmountOfCredit, u.credit);
  r.Set(UserRecord::AmountOfDebit, 0);
  r.Set(UserRecord::LevelToExpireTo, 'A');
  return r;
}

// Callers for a large board: names from syllables, made unique by their number, in
// an order that keeps the index tree shallow as a real board's sign-ups do.
class NameMaker {
 public:
  // Joins three syllables drawn by Random, raises the first letter and appends the number. The
  // syllables may repeat from one name to another, so the handle is unique only as long as the
  // caller passes a different number each time.
  std::string Next(int number) {
    static constexpr std::string_view kSyllables[] = {
        "ka", "vor", "zen", "mi", "tal", "ro", "shi", "dex", "lu", "gar", "phi", "nox",
        "bel", "ur", "qua", "sy", "tor", "an", "vel", "cor", "di", "mor", "ix", "fen"};
    std::string name;
    for (int i = 0; i < 3; ++i) name += kSyllables[Random() % std::size(kSyllables)];
    // Works by the distance between the ASCII cases, so each syllable in the table must begin with
    // a small letter.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name + " " + IntToStr(number);
  }

 private:
  // A linear congruential generator whose unsigned arithmetic wraps at 2^32. The low bits of such
  // a generator repeat after short periods, so they are shifted away before the caller takes the
  // remainder. The first call moves the state from 20240601 to 2276813924 and returns 8893804,
  // which modulo 24 is 4, so the first generated handle starts with "Tal".
  std::uint32_t Random() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // The fixed start makes each run produce the same names in the same order. The state carries
  // over between calls, so one more or one fewer call to Random changes all the names after it.
  std::uint32_t state_ = 20240601u;
};

MciRecord Mci(std::string_view letters, std::int16_t item) {
  MciRecord m;
  m.Set(MciRecord::Letters, letters);
  m.Set(MciRecord::ItemNumber, item);
  return m;
}

// The return value is meant as the exit code of main: 0 when help was asked for and went to
// stdout, 2 when the command line was refused.
int Usage(std::FILE* to = stderr) {
  std::fprintf(to,
               "usage: vext-sample-board DIR [--users N] [--generation G0|G1|G2|G4] [--user HANDLE ...]"
               "   (N from 6 to 32767)\n");
  return to == stderr ? 2 : 0;
}

// ---- Other generations ----

using SysItem = HostField SystemLayout::*;
using UserItem = HostField UserLayout::*;
using ProfileItem = HostField ProfileLayout::*;

// Pointers to members let one list name the same field in two layouts, which is how
// WriteGeneration walks it. A field that is not listed stays zero in a converted board, so a field
// newly set in MakeSystemRecord belongs here as well. The macros, the profiles, MultiNode and
// TextPath are written by WriteGeneration itself.
constexpr SysItem kSystemFields[] = {
    &SystemLayout::DataDirectory, &SystemLayout::MiscDirectory, &SystemLayout::MenuDirectory,
    &SystemLayout::LogsDirectory, &SystemLayout::MsgsDirectory, &SystemLayout::NodeDirectory,
    &SystemLayout::TempDirectory, &SystemLayout::ProtocolsDirectory,
    &SystemLayout::ArchivesDirectory, &SystemLayout::MultinodeDirectory,
    &SystemLayout::FileAttachDirectory, &SystemLayout::BbsName, &SystemLayout::BbsPhoneNumber,
    &SystemLayout::SysOpsName, &SystemLayout::SysOpChatBeginTime, &SystemLayout::SysOpChatEndTime,
    &SystemLayout::NormalDLHoursBegin, &SystemLayout::NormalDLHoursEnd,
    &SystemLayout::MinBaudHoursBegin, &SystemLayout::MinBaudHoursEnd,
    &SystemLayout::MinBaudDLHoursBegin, &SystemLayout::MinBaudDLHoursEnd,
    &SystemLayout::MinBaudRateToLogon, &SystemLayout::MinBaudRateToDL,
    &SystemLayout::NewuserPasswordAcs, &SystemLayout::MinimumBaudOverrideAcs,
    &SystemLayout::QwkNetworkReplyAcs, &SystemLayout::SysOpAcs, &SystemLayout::CoSysOpAcs,
    &SystemLayout::MessageSysOpAcs, &SystemLayout::FileSysOpAcs, &SystemLayout::SysOpPWAtLogonAcs,
    &SystemLayout::SeePWsRemotelyAcs, &SystemLayout::PostPublicMsgAcs, &SystemLayout::SendEMailAcs,
    &SystemLayout::SeePostedAnonAcs, &SystemLayout::SeeAnonEMailAcs,
    &SystemLayout::MakeAnonPostsAcs, &SystemLayout::SendAnonEMailAcs,
    &SystemLayout::SeeUnvalidatedFilesAcs, &SystemLayout::DLUnvalidatedFilesAcs,
    &SystemLayout::NoULDLRatioAcs, &SystemLayout::NoPostCallRatioAcs,
    &SystemLayout::NoFileCreditsCheckAcs, &SystemLayout::UploadsRequireValAcs,
    &SystemLayout::MciCodesWhileTeleconAcs, &SystemLayout::OverrideChatHoursAcs,
    &SystemLayout::UserStartMenuAcs, &SystemLayout::BulletinsFilenameAcs,
    &SystemLayout::LastSystemDateAcs, &SystemLayout::NetmailAccessAcs,
    &SystemLayout::InvisibleModeAcs, &SystemLayout::AttachFilesToMsgsAcs,
    &SystemLayout::ChangeVoteAcs, &SystemLayout::MaxEmailPerCall, &SystemLayout::MaxFeedbackPerCall,
    &SystemLayout::MaxPostsPerCall, &SystemLayout::MaxSysopPagesPerCall,
    &SystemLayout::MaxMailWaiting, &SystemLayout::MaxMailCoSysOp,
    &SystemLayout::LogonPWTriesAllowed, &SystemLayout::SysOpColorInChatMode,
    &SystemLayout::UserColorInChatMode, &SystemLayout::MinDriveSpacePosts,
    &SystemLayout::MinDriveSpaceUL, &SystemLayout::DaysToKeepSysopLog,
    &SystemLayout::MinBeforeEventWarning, &SystemLayout::MinBeforeBlankingWfc,
    &SystemLayout::FileCreditCompenRatio, &SystemLayout::FileCreditBaseSize,
    &SystemLayout::PercentTimeToRefund, &SystemLayout::SysOpFileBaseNumber,
    &SystemLayout::MaxKAllowedInTemp, &SystemLayout::MinKToAllowResume,
    &SystemLayout::CreditsPerMinuteCost, &SystemLayout::CreditsPerPostCost,
    &SystemLayout::CreditsPerEmailSent, &SystemLayout::LogonFreeTime,
    &SystemLayout::SystemCallerNumber, &SystemLayout::NumberOfUsers,
    &SystemLayout::ChangePasswordDays, &SystemLayout::PercentOfFilePointsBack,
    &SystemLayout::CheckBirthAtXLogons, &SystemLayout::DaysOnline, &SystemLayout::TotalCalls,
    &SystemLayout::TotalUsageInMinutes, &SystemLayout::TotalNumberOfPosts,
    &SystemLayout::TotalNumberOfDLs, &SystemLayout::TotalNumberOfULs,
};

// The same kind of list for a user record. It also names fields that MakeUser does not set, such
// as MinsInBank, so that these are carried over too if they get a value one day.
constexpr UserItem kUserFields[] = {
    &UserLayout::Handle, &UserLayout::RealName, &UserLayout::Phone, &UserLayout::Birthdate,
    &UserLayout::FirstOnDate, &UserLayout::LastOnDate, &UserLayout::StreetAddress,
    &UserLayout::CityState, &UserLayout::Zipcode, &UserLayout::UserDefinedString1,
    &UserLayout::UserDefinedString2, &UserLayout::UserDefinedString3, &UserLayout::SysOpNote,
    &UserLayout::StartMenu, &UserLayout::Gender, &UserLayout::LevelToExpireTo,
    &UserLayout::LastConferenceIn, &UserLayout::UserFlags, &UserLayout::StatusFlags,
    &UserLayout::ArFlags, &UserLayout::TotalTimeOn, &UserLayout::UploadsInK,
    &UserLayout::DownloadsInK, &UserLayout::AmountOfCredit, &UserLayout::AmountOfDebit,
    &UserLayout::MinutesLeftToday, &UserLayout::ForwardMailTo, &UserLayout::NumberOfUploads,
    &UserLayout::NumberOfDownloads, &UserLayout::TimesOn, &UserLayout::MessagePosts,
    &UserLayout::EmailSent, &UserLayout::FeedbackSent, &UserLayout::MinsInBank,
    &UserLayout::AddedToday, &UserLayout::KBytesDwnldedToday, &UserLayout::FilesDwnldedToday,
    &UserLayout::TimeWithdrawn, &UserLayout::LastMessageBase, &UserLayout::LastFileBase,
    &UserLayout::MailWaiting, &UserLayout::TimesOnToday, &UserLayout::IllegalLogons,
    &UserLayout::SecurityLevel, &UserLayout::DLSecurityLevel,
};

// The fields copied for each validation profile. Key is not among them, as WriteGeneration derives
// it from the profile's position.
constexpr ProfileItem kProfileFields[] = {
    &ProfileLayout::Description, &ProfileLayout::NewSL, &ProfileLayout::NewDSL,
    &ProfileLayout::NewArFlags, &ProfileLayout::NewUserFlags, &ProfileLayout::CreditBonus,
    &ProfileLayout::NewCredits, &ProfileLayout::ExpirationDate, &ProfileLayout::LevelToExpireTo,
    &ProfileLayout::AddArFlags, &ProfileLayout::AddUserFlags, &ProfileLayout::UserStartMenu,
};

// "MM/DD/YY" as the host's seconds of 00:00:01 that day (years before 30 are 20YY).
std::int32_t DateSeconds(const std::string& text) {
  // Anything that is not eight characters long, an empty date included, becomes 0. The separators
  // are not looked at, only the digits at their fixed positions.
  if (text.size() != 8) return 0;
  const int month = std::atoi(text.substr(0, 2).c_str());
  const int day = std::atoi(text.substr(3, 2).c_str());
  int year = std::atoi(text.substr(6, 2).c_str());
  // 29 becomes 2029 and 30 becomes 1930.
  year += year < 30 ? 2000 : 1900;
  // From here on the year is counted from March, so that a leap day falls at its very end and
  // needs no special case. January and February therefore belong to the year before.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;
  const int yoe = y - era * 400;
  // The day of the year counted from March 1, which is 0. The factor 153 / 5 spreads the 30 and 31
  // day months from March on: March 14 gives 2 / 5 + 13 = 13.
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 the days from March 1 of year 0 to
  // January 1, 1970. For "03/14/96" era is 4, yoe 396 and doe 144649, so days is 584388 + 144649 -
  // 719468 = 9569 and the result is 826761601.
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  // With years limited to 1930 to 2029 the seconds of a real date fit in 32 bits, negative before
  // 1970.
  return static_cast<std::int32_t>(days * 86400 + 1);
}

// One field of the pre-2000 record written into another generation's: dates and
// menus change their type, menus becoming menu 1.
void Convert(RecordView to, const HostField& toField, const RecordView& from,
             const HostField& fromField) {
  // A layout may lack a field, and then nothing is written, which is why the same field lists
  // serve each generation. The two special cases below apply only when the source is text. If both
  // sides already agree in kind, CopyFrom handles the field.
  if (!toField.present()) return;
  if (toField.type == FieldType::DateSeconds && fromField.IsText())
    to.SetNumber(toField, DateSeconds(from.Text(fromField)));
  else if (toField.type == FieldType::MenuNumber && fromField.IsText())
    to.SetNumber(toField, 1);
  else
    to.CopyFrom(toField, from, fromField);
}

// Pairs the name given to --generation with the size of that generation's system record, by which
// main then looks up the whole format.
struct Generation {
  std::string_view name;
  std::int64_t systemSize;
};
// The first entry is the default. Its size, 9471, is repeated in main as the test for a board that
// needs no conversion, so the two must change together.
constexpr Generation kGenerations[] = {{"G0", 9471}, {"G1", 9473}, {"G2", 11392}, {"G4", 11473}};

// The language files of a board that has them: each prompt as a one-line string,
// the logon notes as the lines before the logon prompt.
bool WriteLanguageFiles(const fs::path& dir, const PromptStrings& prompts, bool merged) {
  // File stem, then string number, then the lines of that string. The maps are ordered, so the
  // strings come out by number below and the highest number is the last key.
  std::map<std::string, std::map<int, std::vector<std::string>>> files;
  for (int item = kFirstPromptItem; item <= kLastPromptItem; ++item) {
    const std::optional<LanguagePlace> place = LanguagePlaceOf(item, merged);
    // A prompt with no place in the language files is left out of them.
    if (!place) continue;
    std::vector<std::string> lines;
    if (PromptStrings::IsPromptChar(item)) {
      lines.push_back(std::string(1, static_cast<char>(prompts.bytes[PromptStrings::PromptOffset(item)])));
    } else {
      // Notes 75 and 76 are put in front of the logon prompt, so that string has three lines while
      // the others have one. The closing "@" goes on the prompt line only, and a single-character
      // prompt gets none.
      if (item == 77)
        for (int note : {75, 76}) lines.push_back(prompts.Get(PromptStrings::PromptText(note)));
      lines.push_back(prompts.Get(PromptStrings::PromptText(item)) + "@");
    }
    files[place->stem][place->number] = lines;
  }
  if (!merged) files["RGNOTE"];  // the split layout always has its three pairs
  for (const char* stem : {"RGLNG", "RGMAIN", "RGNOTE"}) {
    // The merged layout has the RGLNG pair alone, the split one has all three.
    if (merged && std::string_view(stem) != "RGLNG") continue;
    const auto& strings = files[stem];
    // The index is addressed by string number from 0, so it needs one entry more than the highest
    // number. Numbers that are not in use keep an entry of eight zero bytes.
    const int count = strings.empty() ? 0 : strings.rbegin()->first + 1;
    std::vector<std::uint8_t> index(static_cast<std::size_t>(count) * 8, 0), text;
    // Stores a 32-bit value with the lowest byte first, whatever the byte order of the machine
    // that runs the tool.
    auto put = [&](std::size_t at, std::uint32_t v) {
      for (int k = 0; k < 4; ++k) index[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
    };
    for (const auto& [n, lines] : strings) {
      // The first half of an entry is the position in the text file, counted from 1. The first
      // string gets 1, so 0 is left for an entry without a string.
      put(static_cast<std::size_t>(n) * 8, static_cast<std::uint32_t>(text.size() + 1));
      std::uint32_t total = 0;
      for (const std::string& line : lines) {
        // Each line is stored as a length byte followed by its characters, so it must not exceed
        // 255. The total counts the length bytes as well: a prompt of one character takes 2.
        text.push_back(static_cast<std::uint8_t>(line.size()));
        text.insert(text.end(), line.begin(), line.end());
        total += static_cast<std::uint32_t>(line.size() + 1);
      }
      put(static_cast<std::size_t>(n) * 8 + 4, total);
    }
    for (auto [suffix, bytes] : {std::pair{"PR.DAT", &index}, std::pair{"TX.DAT", &text}}) {
      std::FILE* f = std::fopen((dir / (std::string(stem) + suffix)).string().c_str(), "wb");
      if (!f) return false;
      // fwrite returns 0 for a size of 0, which would look like a failure, so an empty file is
      // accepted before the call.
      const bool ok = bytes->empty() || std::fwrite(bytes->data(), bytes->size(), 1, f) == 1;
      // The close comes first in the condition, so the file is closed even when the write failed.
      if (std::fclose(f) != 0 || !ok) return false;
    }
  }
  return true;
}

// Does for raw bytes what WriteRecords does for records, again taking an empty vector as a valid
// empty file.
bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, f) == 1;
  return std::fclose(f) == 0 && ok;
}

// The host's files of the board in another generation's layouts.
bool WriteGeneration(const fs::path& root, const HostFormat& format, const SystemRecord& g0System,
                     const PromptStrings& prompts, const std::vector<UserRecord>& users) {
  const HostFormat& g0 = DefaultFormat();
  // The view below reads from this copy, which has to stay in place until the profiles and macros
  // have been read as well.
  SystemRecord g0Copy = g0System;
  const RecordView from(g0Copy.data(), g0Copy.kSize);
  // Starts as zeros, so what the steps below do not write is zero in the file.
  std::vector<std::uint8_t> system(format.systemSize, 0);
  RecordView to(system.data(), system.size());
  for (SysItem f : kSystemFields) Convert(to, format.system->*f, from, g0.system->*f);
  // As the README advises: a host that keeps its own copy of the caller's record runs
  // multinode, so the tool's changes to a caller on line last.
  to.SetNumber(format.system->MultiNode, 1);
  // The macros are reached through a function with a number, not a plain member, so they cannot be
  // part of kSystemFields.
  for (int n = 1; n <= 10; ++n)
    to.SetText(format.system->SysopMacro(n), from.Text(g0.system->SysopMacro(n)));

  const ProfileLayout& pl = *format.profile;
  std::vector<std::uint8_t> validate;
  for (int k = 0; k < 26; ++k) {
    // Profiles lie 55 bytes apart in the G0 record, so profile C (k = 2) starts 110 bytes after
    // the first. The target uses the size of its own layout instead.
    RecordView source(g0Copy.data() + g0.system->profilesOffset + 55 * k, 55);
    std::vector<std::uint8_t> profile(pl.size, 0);
    RecordView target(profile.data(), profile.size());
    for (ProfileItem f : kProfileFields) Convert(target, pl.*f, source, g0.profile->*f);
    target.SetNumber(pl.Key, 'A' + k);
    // An offset other than 0 says that this generation keeps the profiles inside the system
    // record. With 0 they are collected one after the other for a separate VALIDATE.DAT.
    if (format.system->profilesOffset)
      std::copy(profile.begin(), profile.end(), system.begin() + format.system->profilesOffset + pl.size * k);
    else
      validate.insert(validate.end(), profile.begin(), profile.end());
  }

  // The records keep their order, so each user keeps the same number. That matters because
  // USERS.IDX, written before by main, is not written again here and refers to users by it.
  std::vector<std::uint8_t> usersFile;
  for (const UserRecord& u : users) {
    UserRecord copy = u;
    const RecordView source(copy.data(), copy.kSize);
    std::vector<std::uint8_t> record(format.user->size, 0);
    RecordView target(record.data(), record.size());
    for (UserItem f : kUserFields) Convert(target, format.user->*f, source, g0.user->*f);
    // These fields are not in kUserFields, so they are set directly on the converted record.
    target.SetNumber(format.user->ExtraCount16, 0);
    target.SetNumber(format.user->ExtraCount32, 0);
    target.SetText(format.user->Subscription, "A");
    usersFile.insert(usersFile.end(), record.begin(), record.end());
  }

  // This and the profiles copied into the buffer above have to be in place before the write below,
  // which puts the system record on disk.
  to.SetText(format.system->TextPath, "C:\\RG\\TEXT\\");
  // Both files replace the G0 versions that main wrote under the same names.
  bool ok = WriteBytes(root / "RG/RENEGADE.DAT", system) &&
            WriteBytes(root / "RG/DATA/USERS.DAT", usersFile);
  // A generation that still reads STRING.DAT ends here, without a TEXT directory, language files
  // or VALIDATE.DAT.
  if (format.prompts == PromptSource::StringDat)
    return ok && WriteRecord(root / "RG/DATA/STRING.DAT", prompts);
  std::error_code error;
  fs::create_directories(root / "RG/TEXT", error);
  // The last argument selects the merged layout by size: true for the 11473 bytes of G4, false for
  // the 11392 of G2.
  return ok && !error && WriteBytes(root / "RG/DATA/VALIDATE.DAT", validate) &&
         WriteLanguageFiles(root / "RG/TEXT", prompts, format.systemSize > 11392);
}

}  // namespace

// Reads the options, makes the directories, builds the users with their index, writes the board in
// the G0 layout and, for another generation, converts the host's files afterwards. The exit code
// is 0 on success, 1 when something cannot be created or written and 2 for a bad command line.
int main(int argc, char** argv) {
  if (argc >= 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
    return Usage(stdout);
  // An option in place of DIR is a mistake, not the name of a board to write.
  if (argc < 2 || argc % 2 != 0 || argv[1][0] == '-' || argv[1][0] == '\0') return Usage();
  // argc is even from here on: the program, DIR and then pairs of an option and its value. The
  // loop below relies on this when it reads argv[i + 1].
  const fs::path root = argv[1];
  int userCount = static_cast<int>(std::size(kSampleUsers));
  // Besides recording that --users was given, this makes a second --users fall through to the
  // usage message. generationGiven does the same for --generation.
  bool generated = false;
  const Generation* generation = &kGenerations[0];
  bool generationGiven = false;
  // More users with the handles given, after the sample's own (a handle with odd
  // characters, to try a door's command line with).
  std::vector<std::string> extraHandles;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    // This option may be repeated. An empty handle or one longer than 36 characters fails the
    // condition and ends in the usage message.
    if (option == "--user" && argv[i + 1][0] != '\0' && std::strlen(argv[i + 1]) <= 36) {
      extraHandles.emplace_back(argv[i + 1]);
    } else if (option == "--users" && !generated) {
      char* end = nullptr;
      long n = std::strtol(argv[i + 1], &end, 10);
      // The whole argument must be a number, so "12x" is refused. An empty one parses as 0, which
      // is below the minimum, and a number too large for long is clamped by strtol and still
      // exceeds 32767.
      if (*end != '\0' || n < userCount || n > 32767) return Usage();
      userCount = static_cast<int>(n);
      generated = true;
    } else if (option == "--generation" && !generationGiven) {
      generationGiven = true;
      // Cleared first, so that a name matching no entry is noticed after the loop instead of
      // leaving the default in force.
      generation = nullptr;
      for (const Generation& g : kGenerations)
        if (g.name == argv[i + 1]) generation = &g;
      if (!generation) return Usage();
    } else {
      return Usage();
    }
  }

  std::error_code error;
  // RG itself is made along with RG/DATA, and directories that already exist are no error, so the
  // tool can write into the same DIR again.
  for (const char* dir : {"ADDON", "RG/DATA", "RG/MISC"}) fs::create_directories(root / dir, error);
  if (error) {
    std::fprintf(stderr, "vext-sample-board: cannot create %s: %s\n", root.string().c_str(),
                 error.message().c_str());
    return 1;
  }

  std::vector<UserRecord> users;
  std::vector<UserIndexRecord> index;
  // Adds a user and its two index entries, one for the handle and one for the real name, both in
  // upper case and with the same number. The index thus ends up with twice as many records as
  // there are users.
  auto addUser = [&](const UserRecord& user) {
    // Has to be read before push_back: the size at this point is the position the new record is
    // about to take, counted from 0.
    auto number = static_cast<std::int16_t>(users.size());
    users.push_back(user);
    InsertIndexName(index, UpperCase(user.Get(UserRecord::Handle)), number);
    InsertIndexName(index, UpperCase(user.Get(UserRecord::RealName)), number);
  };
  for (const SampleUser& u : kSampleUsers) addUser(MakeUser(u, static_cast<int>(users.size())));
  // These come after the sample's own users and before the generated ones, so the first --user
  // handle gets number 6.
  for (std::size_t k = 0; k < extraHandles.size(); ++k) {
    const std::string real = "Extra User " + IntToStr(static_cast<std::int32_t>(k + 1));
    addUser(MakeUser({extraHandles[k], real, "Springfield, OR", "541-555-0100", "01/01/80", "", 'M', 20, 100},
                     static_cast<int>(users.size())));
  }

  NameMaker names;
  constexpr std::string_view kFirst[] = {"Alex", "Jamie", "Chris", "Pat", "Robin", "Kim", "Lee", "Dana"};
  constexpr std::string_view kLast[] = {"Smith", "Nguyen", "Garcia", "Brown", "Walsh", "Ito", "Kaur", "Novak"};
  std::string lastHandle;
  // N is the total to reach, not the number to add. With --users 10 and two --user handles, two
  // callers are generated. Without --users the count is already met and the loop does not run.
  while (static_cast<int>(users.size()) < userCount) {
    int number = static_cast<int>(users.size());
    std::string handle = names.Next(number);
    // The first name changes with each user and the last name after eight, so 13 gives "Kim Nguyen
    // 13". The pairs repeat after 64 users, and the number at the end keeps the real names
    // distinct in the index.
    std::string real = std::string(kFirst[number % 8]) + " " + std::string(kLast[(number / 8) % 8]) +
                       " " + IntToStr(number);
    // The views in u point into handle and real, which live until the end of this pass, long
    // enough for MakeUser.
    SampleUser u{handle, real, "Springfield, OR", "541-555-0100", "01/01/80", "", 'M', 20, number % 500};
    addUser(MakeUser(u, number));
    // Copied because handle is gone after this pass, while the last one is printed at the end of
    // main.
    lastHandle = handle;
  }

  // The users --user added count as well.
  userCount = static_cast<int>(users.size());
  SetupRecord setup = DefaultSetupRecord();
  setup.Set(SetupRecord::BbsMainDir, "C:\\RG\\");
  // A few codes, sorted by their letters as the editor keeps them.
  std::vector<MciRecord> mcis = {Mci("BN", 513), Mci("CR", 24), Mci("DB", 25), Mci("HN", 1),
                                 Mci("RN", 2),   Mci("SL", 44), Mci("SN", 515)};
  if (!AddSampleScreen(root, mcis)) return 1;
  // Taken after AddSampleScreen has been given the list, so that the count agrees with the records
  // written to VEXTMCI.DAT below.
  setup.Set(SetupRecord::MciCount, static_cast<std::int16_t>(mcis.size()));

  // The files are written in this order and the chain stops at the first failure, leaving the
  // earlier ones on disk. The G0 layout is written whatever generation was asked for. The
  // conversion then replaces the host files that differ and leaves the others, among them the
  // index and the add-on's files.
  bool ok = WriteRecord(root / "RG/RENEGADE.DAT", MakeSystemRecord(userCount)) &&
            WriteRecord(root / "RG/DATA/STRING.DAT", MakePromptStrings()) &&
            WriteRecords(root / "RG/DATA/USERS.DAT", users) &&
            WriteRecords(root / "RG/DATA/USERS.IDX", index) &&
            WriteRecords(root / "RG/DATA/SHORTMSG.DAT", std::vector<ShortMessageRecord>{}) &&
            WriteRecord(root / "ADDON/VEXTDATA.DAT", setup) &&
            WriteRecords(root / "ADDON/VEXTMCI.DAT", mcis) &&
            WriteRecords(root / "ADDON/VEXTLEVS.DAT", std::vector<LevelRecord>{});
  if (ok && generation->systemSize != 9471) {
    // The result is used without a test, so each size in kGenerations must be one that
    // FormatForSystemSize knows.
    const HostFormat* format = FormatForSystemSize(generation->systemSize);
    ok = WriteGeneration(root, *format, MakeSystemRecord(userCount), MakePromptStrings(), users);
    // A separate error code, so that failing to delete STRING.DAT does not make the run fail. It
    // is deleted because a board with language files does not read its prompts from there.
    std::error_code ignored;
    if (format->prompts != PromptSource::StringDat) fs::remove(root / "RG/DATA/STRING.DAT", ignored);
  }
  if (!ok) {
    std::fprintf(stderr, "vext-sample-board: cannot write the board in %s\n", root.string().c_str());
    return 1;
  }
  // Only a generated handle is printed. With --users 6 nobody is generated, lastHandle stays empty
  // and nothing is printed.
  if (generated && !lastHandle.empty()) std::printf("%s\n", lastHandle.c_str());
  return 0;
}
