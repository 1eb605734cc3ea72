// The catalogue's names: one table built on first use, every entry already padded to
// kItemNameWidth. Names that follow a rule (validation profiles, command-line
// parameters) are generated rather than written out.
#include "core/catalogue.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace vext {
namespace {

constexpr int kLastItem = 600;
constexpr std::string_view kNotAssigned = "!<not assigned>";
constexpr std::string_view kOutOfRange = "!<value out of range>";

// Items with names of their own: user fields, level differences, prompt strings and
// the system record. Double quotes inside a name belong to it.
constexpr std::pair<int, std::string_view> kNamedItems[] = {
    {1, R"(User: Handle)"},
    {2, R"(User: Real Name)"},
    {3, R"(User: Street Address)"},
    {4, R"(User: City/State)"},
    {5, R"(User: Caller ID String)"},
    {6, R"(User: Zipcode)"},
    {7, R"(User: Phone #)"},
    {8, R"(User: Area Code)"},
    {9, R"(User: User Defined String 1)"},
    {10, R"(User: User Defined String 2)"},
    {11, R"(User: User Defined String 3)"},
    {12, R"(User: SysOp note)"},
    {13, R"(User: Start Menu)"},
    {14, R"(User: Gender)"},
    {15, R"(User: Subscription)"},
    {16, R"(User: Level to Expire To)"},
    {17, R"(User: Last Conference In)"},
    {18, R"(User: Birthdate)"},
    {19, R"(User: First On Date)"},
    {20, R"(User: Last On Date)"},
    {21, R"(User: Total Time On)"},
    {22, R"(User: Uploads in K)"},
    {23, R"(User: Downloads in K)"},
    {24, R"(User: Amount of Credit)"},
    {25, R"(User: Amount of Debit)"},
    {26, R"(User: # Minutes Left Today)"},
    {27, R"(User: Forward Mail To)"},
    {28, R"(User: # of Uploads)"},
    {29, R"(User: # of Downloads)"},
    {30, R"(User: # Times On)"},
    {31, R"(User: # Message Posts)"},
    {32, R"(User: # Email Sent)"},
    {33, R"(User: # Feedback Sent)"},
    {34, R"(User: # Mins in Bank)"},
    {35, R"(User: # Added Today)"},
    {36, R"(User: # kBytes Dwnlded Today)"},
    {37, R"(User: # Files Dwnlded Today)"},
    {38, R"(User: Time Withdrawn)"},
    {39, R"(User: # Last Message Base)"},
    {40, R"(User: # Last File Base)"},
    {41, R"(User: Mail Waiting)"},
    {42, R"(User: # Times on Today)"},
    {43, R"(User: # Illegal Logons)"},
    {44, R"(User: Security Level)"},
    {45, R"(User: DL Security Level)"},
    {60, R"(Level: Total Time Difference)"},
    {61, R"(Level: UL in k Difference)"},
    {62, R"(Level: DL in k Difference)"},
    {63, R"(Level: Credit Differece)"},
    {64, R"(Level: Debit Difference)"},
    {65, R"(Level: Uploads Difference)"},
    {66, R"(Level: Downloads Difference)"},
    {67, R"(Level: Num Calls Difference)"},
    {68, R"(Level: Msg Posts Difference)"},
    {74, R"(Str: "[Anonymous]")"},
    {75, R"(Str: "Logon note #1")"},
    {76, R"(Str: "Logon note #2")"},
    {77, R"(Str: "Logon prompt")"},
    {78, R"(Str: "Echo char for PWs")"},
    {79, R"(Str: "Your password:")"},
    {80, R"(Str: "Your phone number:")"},
    {81, R"(Str: "Engage Chat")"},
    {82, R"(Str: "End Chat")"},
    {83, R"(Str: "SysOp Working")"},
    {84, R"(Str: "Pause")"},
    {85, R"(Str: "Enter Message" line #1)"},
    {86, R"(Str: "Enter Message" line #2)"},
    {87, R"(Str: "NewScan begin")"},
    {88, R"(Str: "NewScan done")"},
    {89, R"(Str: Message scanning prompt)"},
    {90, R"(Str: Auto-Message title)"},
    {91, R"(Str: Auto-Msg border char)"},
    {92, R"(Str: "SysOp shelling to DOS")"},
    {93, R"(Str: "thank you for waiting")"},
    {94, R"(Str: "Paging SysOp, wait...")"},
    {95, R"(Str: ">>><*><<<")"},
    {96, R"(Str: "Enter your user name:")"},
    {97, R"(Str: "Name NOT found...")"},
    {98, R"(Str: Bulletin line)"},
    {99, R"(Str: "Protocol (?=List) :")"},
    {100, R"(Str: "List files-P to pause")"},
    {101, R"(Str: "Search for new files-")"},
    {102, R"(Str: "Search dirs for mask")"},
    {103, R"(Str: "Search for descrip...")"},
    {104, R"(Str: "Enter str to search..")"},
    {105, R"(Str: "Download - ")"},
    {106, R"(Str: "Upload - ")"},
    {107, R"(Str: "View interior files -")"},
    {108, R"(Str: "Insufficient credits.")"},
    {109, R"(Str: "UL/DL ratio is unbal.")"},
    {110, R"(Str: "Logon incorrect")"},
    {111, R"(Str: "[Enter]=All files")"},
    {112, R"(Str: "File mask: ")"},
    {113, R"(Str: "File added to batch q")"},
    {114, R"(Str: "Batch download flag -")"},
    {115, R"(Str: "Begin reading at... :")"},
    {116, R"(Str: "Begin scanning at...:")"},
    {117, R"(Str: "Press Enter 4 default")"},
    {118, R"(Str: ")[ Newscan All ](")"},
    {119, R"(Str: ")[ Newscan Done ](")"},
    {120, R"(Str: "Give reason to chat..")"},
    {121, R"(Str: Quote Line 1)"},
    {122, R"(Str: Quote Line 2)"},
    {123, R"(Str: User Defined Question 1)"},
    {124, R"(Str: User Defined Question 2)"},
    {125, R"(Str: User Defined Question 3)"},
    {126, R"(Str: User Defined Title 1)"},
    {127, R"(Str: User Defined Title 2)"},
    {128, R"(Str: User Defined Title 3)"},
    {129, R"(Str: "Continue?")"},
    {500, R"(RG: DATA Directory)"},
    {501, R"(RG: MISC Directory)"},
    {502, R"(RG: MENU Directory)"},
    {503, R"(RG: LOGS Directory)"},
    {504, R"(RG: MSGS Directory)"},
    {505, R"(RG: NODE Directory)"},
    {506, R"(RG: TEMP Directory)"},
    {507, R"(RG: Protocols Directory)"},
    {508, R"(RG: Archives Directory)"},
    {509, R"(RG: Multinode Directory)"},
    {510, R"(RG: Netmail Directory)"},
    {511, R"(RG: File Attach Directory)"},
    {512, R"(RG: Echomail Directory)"},
    {513, R"(RG: BBS Name)"},
    {514, R"(RG: BBS Phone Number)"},
    {515, R"(RG: SysOp's Name)"},
    {516, R"(ACS: Invisible Mode)"},
    {517, R"(ACS: Attach Files to Msgs)"},
    {518, R"(ACS: Change Vote)"},
    {519, R"(ACS: Netmail Access)"},
    {520, R"(ACS: Newuser Password)"},
    {521, R"(ACS: Minimum Baud Override)"},
    {522, R"(ACS: QWK Network Reply)"},
    {523, R"(ACS: SysOp)"},
    {524, R"(ACS: Co-SysOp)"},
    {525, R"(ACS: Message SysOp)"},
    {526, R"(ACS: File SysOp)"},
    {527, R"(ACS: SysOp PW at Logon)"},
    {528, R"(ACS: See PWs Remotely)"},
    {529, R"(ACS: Post Public Msg)"},
    {530, R"(ACS: Send E-Mail)"},
    {531, R"(ACS: See Posted Anon)"},
    {532, R"(ACS: See Anon E-Mail)"},
    {533, R"(ACS: Make Anon Posts)"},
    {534, R"(ACS: Send Anon E-Mail)"},
    {535, R"(ACS: See Unvalidated Files)"},
    {536, R"(ACS: DL Unvalidated Files)"},
    {537, R"(ACS: No UL/DL Ratio)"},
    {538, R"(ACS: No Post/Call Ratio)"},
    {539, R"(ACS: No File Credits Check)"},
    {540, R"(ACS: Uploads Require Val)"},
    {541, R"(ACS: MCI Codes While Telecon)"},
    {542, R"(ACS: Override Chat Hours)"},
    {543, R"(ACS: User Start Menu)"},
    {544, R"(ACS: Bulletins Filename)"},
    {545, R"(ACS: Last System Date)"},
    {546, R"(RG: Sysop Macro 1)"},
    {547, R"(RG: Sysop Macro 2)"},
    {548, R"(RG: Sysop Macro 3)"},
    {549, R"(RG: Sysop Macro 4)"},
    {550, R"(RG: Sysop Macro 5)"},
    {551, R"(RG: Sysop Macro 6)"},
    {552, R"(RG: Sysop Macro 7)"},
    {553, R"(RG: Sysop Macro 8)"},
    {554, R"(RG: Sysop Macro 9)"},
    {555, R"(RG: Sysop Macro 10)"},
    {556, R"(RG: SysOp Chat Begin Time)"},
    {557, R"(RG: SysOp Chat End Time)"},
    {558, R"(RG: Normal DL Hours Begin)"},
    {559, R"(RG: Normal DL Hours End)"},
    {560, R"(RG: Min Baud Hours Begin)"},
    {561, R"(RG: Min Baud Hours End)"},
    {562, R"(RG: Min Baud DL Hours Begin)"},
    {563, R"(RG: Min Baud DL Hours End)"},
    {564, R"(RG: Min Baud Rate to Logon)"},
    {565, R"(RG: Min Baud Rate to DL)"},
    {566, R"(RG: Max Email Per Call)"},
    {567, R"(RG: Max Feedback Per Call)"},
    {568, R"(RG: Max Posts Per Call)"},
    {569, R"(RG: Max Sysop Pages Per Call)"},
    {570, R"(RG: Max Mail Waiting)"},
    {571, R"(RG: Max Mail - Co-SysOp +)"},
    {572, R"(RG: Logon PW Tries Allowed)"},
    {573, R"(RG: SysOp Color in Chat Mode)"},
    {574, R"(RG: User Color in Chat Mode)"},
    {575, R"(RG: Min Drive Space, Posts)"},
    {576, R"(RG: Min Drive Space, UL)"},
    {577, R"(RG: Days to Keep SYSOP##.LOG)"},
    {578, R"(RG: Min Before Event Warning)"},
    {579, R"(RG: Min Before Blanking WFC)"},
    {580, R"(RG: File Credit Compen Ratio)"},
    {581, R"(RG: File Credit Base Size)"},
    {582, R"(RG: Percent Time to Refund)"},
    {583, R"(RG: SysOp File Base Number)"},
    {584, R"(RG: Max K Allowed in TEMP)"},
    {585, R"(RG: Min K to Allow Resume)"},
    {586, R"(RG: Credits Per Minute Cost)"},
    {587, R"(RG: Credits Per Post Cost)"},
    {588, R"(RG: Credits Per Email Sent)"},
    {589, R"(RG: Logon "Free" Time)"},
    {590, R"(RG: System Caller Number)"},
    {591, R"(RG: Number of Users)"},
    {592, R"(RG: Change Password Days)"},
    {593, R"(RG: % of File Points Back)"},
    {594, R"(RG: Check Birth at x Logons)"},
    {595, R"(RG: Days Online)"},
    {596, R"(RG: Total Calls)"},
    {597, R"(RG: Total Usage in Minutes)"},
    {598, R"(RG: Total Number of Posts)"},
    {599, R"(RG: Total Number of DLs)"},
    {600, R"(RG: Total Number of ULs)"},
};

constexpr bool NamedItemsFit() {
  for (const auto& [item, name] : kNamedItems)
    if (item < 1 || item > kLastItem || name.size() > kItemNameWidth) return false;
  return true;
}
static_assert(NamedItemsFit(), "every name fits its 28 characters and 1..600");

// Blank-padded (or cut) to exactly kItemNameWidth characters.
std::string Padded(std::string_view name) {
  std::string s(name.substr(0, kItemNameWidth));
  s.resize(kItemNameWidth, ' ');
  return s;
}

using NameTable = std::array<std::string, kLastItem + 1>;

NameTable BuildNames() {
  NameTable names;
  names.fill(Padded(kOutOfRange));
  names[0] = Padded(kNotAssigned);
  for (const auto& [item, name] : kNamedItems) names[item] = Padded(name);

  // Validation profiles A..Z: three text fields from 200, four numbers from 278.
  for (int k = 0; k < 26; ++k) {
    const std::string prefix = std::string("Val ") + static_cast<char>('A' + k) + ": ";
    names[200 + 3 * k] = Padded(prefix + "Description");
    names[201 + 3 * k] = Padded(prefix + "Level to Expire to");
    names[202 + 3 * k] = Padded(prefix + "User Start Menu");
    names[278 + 4 * k] = Padded(prefix + "New SL");
    names[279 + 4 * k] = Padded(prefix + "New DSL");
    names[280 + 4 * k] = Padded(prefix + "New Credits");
    names[281 + 4 * k] = Padded(prefix + "Expiration Date");
  }
  for (int n = 1; n <= 10; ++n)
    names[400 + n] = Padded("Param: Cmdline Parameter " + std::to_string(n));
  return names;
}

const NameTable& Names() {
  static const NameTable names = BuildNames();
  return names;
}

constexpr int kAnswerFileItem = 150;

}  // namespace

CatalogueKind KindOfItem(int item) {
  struct Range {
    int first, last;
    CatalogueKind kind;
  };
  // Every number not covered here (46-49, 55-59, 69-73, 130-149, 151-199, 382-400,
  // 411-499, and outside 1..600) holds no value.
  static constexpr Range kRanges[] = {
    {1, 20, CatalogueKind::Text},        {21, 45, CatalogueKind::Number},
    {50, 54, CatalogueKind::Text},       {60, 68, CatalogueKind::Number},
    {74, 129, CatalogueKind::Text},      {150, 150, CatalogueKind::File},
    {200, 277, CatalogueKind::Text},     {278, 381, CatalogueKind::Number},
    {401, 410, CatalogueKind::Parameter}, {500, 555, CatalogueKind::Text},
    {556, 600, CatalogueKind::Number},
  };
  for (const Range& r : kRanges)
    if (item >= r.first && item <= r.last) return r.kind;
  return CatalogueKind::Unassigned;
}

std::string ItemName(int item, const MciRecord& rec) {
  // The base name is shown as the bytes stand; it is never used as a path here.
  if (item == kAnswerFileItem) return Padded(rec.Get(MciRecord::FileBaseName) + ".ASW");
  if (item < 0 || item > kLastItem) return Padded(kOutOfRange);
  return Names()[static_cast<std::size_t>(item)];
}

std::string ItemName(int item) { return ItemName(item, MciRecord{}); }

}  // namespace vext
