// C and MeetsLevel: every requirement kind, the errors of the level file, and the
// whole command with its screens, validation, city/state and appended line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "core/system_record.h"
#include "core/user_record.h"
#include "platform/console.h"
#include "tests/support/board.h"
#include "tool/commands/commands.h"
#include "tool/run_context.h"

namespace vext::test {
namespace {

using L = LevelRecord;
using U = UserRecord;

// Starting point for the levels built here: a test sets just the fields it is about, and the rest
// stay at their defaults, which ask for nothing. The first case below shows this with a credit of
// -50 that still passes.
LevelRecord NoRequirements() {
  LevelRecord level;
  DefaultLevelRecord(level);
  return level;
}

// ---- MeetsLevel ----

struct MeetsCase {
  // Also becomes the suffix of the generated test's name, so it must be unique and made of
  // letters, digits and underscores.
  const char* name;
  std::function<void(LevelRecord&)> level;
  std::function<void(UserRecord&)> user;
  bool met;
};

class MeetsLevelTest : public ::testing::TestWithParam<MeetsCase> {};

TEST_P(MeetsLevelTest, Decides) {
  const MeetsCase& c = GetParam();
  Console console = Console::Capturing();
  RunContext ctx(console);
  LevelRecord level = NoRequirements();
  // The case's edits must come after the defaults have been filled in, or the defaults would
  // overwrite the requirement under test.
  c.level(level);
  c.user(ctx.user);
  EXPECT_EQ(MeetsLevel(ctx, level), c.met);
}

template <typename F, typename V>
std::function<void(LevelRecord&)> Need(F field, V value) {
  // Captures by copy, because the function runs later in the test body, when the arguments of Need
  // no longer exist.
  return [=](LevelRecord& l) { l.Set(field, value); };
}
template <typename F, typename V>
std::function<void(UserRecord&)> Has(F field, V value) {
  return [=](UserRecord& u) { u.Set(field, value); };
}
std::function<void(LevelRecord&)> NeedSet(SetField f, std::vector<int> elements) {
  return [=](LevelRecord& l) { for (int e : elements) l.Put(f, e, true); };
}
std::function<void(UserRecord&)> HasSet(SetField f, std::vector<int> elements) {
  return [=](UserRecord& u) { for (int e : elements) u.Put(f, e, true); };
}
// A generic lambda, so the same constant converts to the level edit as well as to the user edit.
const auto kNothing = [](auto&) {};

// The lowest possible value shows that an unset requirement of -1 is skipped and not compared: as
// a signed number it lies below -1 and would fail.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// Dates compare as plain text, month first. "12/01/60" is greater than "06/15/70" because '1'
// follows '0', although 1960 is the earlier year, and "01/01/99" counts as smaller than
// "01/02/95". The unsigned cases pick values whose top bit is set: 40000 read as a signed 16-bit
// number would be -25536, and byte 200 would be -56, and both would wrongly miss their
// requirement. Only -1 means "not set", so -2 is compared: credit -5 fails it, while an illegal
// logon count of 0 meets it.
INSTANTIATE_TEST_SUITE_P(
    Requirements, MeetsLevelTest,
    ::testing::Values(
        MeetsCase{"NoRequirementsAnyUser", kNothing, Has(U::AmountOfCredit, -50), true},
        // Texts: exact, length and case; " " is "not set", "" is a requirement.
        MeetsCase{"CityEqual", Need(L::CityState, "Boston"), Has(U::CityState, "Boston"), true},
        MeetsCase{"CityCase", Need(L::CityState, "Boston"), Has(U::CityState, "boston"), false},
        MeetsCase{"CityLength", Need(L::CityState, "Boston"), Has(U::CityState, "Boston "), false},
        MeetsCase{"EmptyTextIsARequirement", Need(L::CityState, ""), Has(U::CityState, "x"), false},
        MeetsCase{"String1", Need(L::UserDefinedString1, "a"), Has(U::UserDefinedString1, "a"), true},
        MeetsCase{"String1Not", Need(L::UserDefinedString1, "a"), Has(U::UserDefinedString1, "b"), false},
        MeetsCase{"String2", Need(L::UserDefinedString2, "a"), Has(U::UserDefinedString2, "a"), true},
        MeetsCase{"String2Not", Need(L::UserDefinedString2, "a"), Has(U::UserDefinedString2, "b"), false},
        MeetsCase{"String3", Need(L::UserDefinedString3, "a"), Has(U::UserDefinedString3, "a"), true},
        MeetsCase{"String3Not", Need(L::UserDefinedString3, "a"), Has(U::UserDefinedString3, "b"), false},
        MeetsCase{"Note", Need(L::SysOpNote, "vip"), Has(U::SysOpNote, "vip"), true},
        MeetsCase{"NoteNot", Need(L::SysOpNote, "vip"), Has(U::SysOpNote, "VIP"), false},
        // Dates as texts: not greater than the level's.
        MeetsCase{"BirthTextSmaller", Need(L::Birthdate, "06/15/70"), Has(U::Birthdate, "05/01/80"), true},
        MeetsCase{"BirthTextGreater", Need(L::Birthdate, "06/15/70"), Has(U::Birthdate, "12/01/60"), false},
        MeetsCase{"BirthEqual", Need(L::Birthdate, "06/15/70"), Has(U::Birthdate, "06/15/70"), true},
        MeetsCase{"BirthPrefixIsSmaller", Need(L::Birthdate, "06/15/70"), Has(U::Birthdate, "06/15/7"), true},
        MeetsCase{"BirthNotSet", kNothing, Has(U::Birthdate, "12/31/99"), true},
        MeetsCase{"FirstOnGreater", Need(L::FirstOnDate, "01/02/95"), Has(U::FirstOnDate, "01/03/95"), false},
        MeetsCase{"FirstOnSmaller", Need(L::FirstOnDate, "01/02/95"), Has(U::FirstOnDate, "01/01/99"), true},
        MeetsCase{"LastOnGreater", Need(L::LastOnDate, "01/01/00"), Has(U::LastOnDate, "12/31/99"), false},
        MeetsCase{"LastOnSmaller", Need(L::LastOnDate, "12/31/99"), Has(U::LastOnDate, "01/01/00"), true},
        // Sets by equality.
        MeetsCase{"FlagsEqual", NeedSet(L::UserFlags, {3, 21}), HasSet(U::UserFlags, {3, 21}), true},
        MeetsCase{"FlagsMore", NeedSet(L::UserFlags, {3}), HasSet(U::UserFlags, {3, 4}), false},
        MeetsCase{"FlagsFewer", NeedSet(L::UserFlags, {3, 4}), HasSet(U::UserFlags, {3}), false},
        MeetsCase{"ArEqual", NeedSet(L::ArFlags, {'A'}), HasSet(U::ArFlags, {'A'}), true},
        MeetsCase{"ArMore", NeedSet(L::ArFlags, {'A'}), HasSet(U::ArFlags, {'A', 'B'}), false},
        MeetsCase{"SetsNotSet", kNothing, HasSet(U::ArFlags, {'Q'}), true},
        MeetsCase{"Gender", Need(L::Gender, 'F'), Has(U::Gender, 'F'), true},
        MeetsCase{"GenderNot", Need(L::Gender, 'F'), Has(U::Gender, 'M'), false},
        // 32-bit: signed comparison, unsigned user counters widened with zeros.
        MeetsCase{"CreditSigned", Need(L::AmountOfCredit, 0), Has(U::AmountOfCredit, -5), false},
        MeetsCase{"MinusOneNotSet", kNothing, Has(U::TotalTimeOn, kMin32), true},
        MeetsCase{"MinusTwoIsARequirement", Need(L::AmountOfCredit, -2), Has(U::AmountOfCredit, -5), false},
        MeetsCase{"UploadsAbove32767", Need(L::NumberOfUploads, 40000),
                  Has(U::NumberOfUploads, std::uint16_t{40000}), true},
        MeetsCase{"Extra16Unsigned", Need(L::ExtraCount16, 65535),
                  Has(U::ExtraCount16, std::uint16_t{65535}), true},
        MeetsCase{"Extra16Short", Need(L::ExtraCount16, 65536),
                  Has(U::ExtraCount16, std::uint16_t{65535}), false},
        MeetsCase{"Extra32", Need(L::ExtraCount32, 70000), Has(U::ExtraCount32, 69999), false},
        // 16-bit requirements on bytes widened without sign.
        MeetsCase{"SecurityByte200", Need(L::SecurityLevel, std::int16_t{200}),
                  Has(U::SecurityLevel, std::uint8_t{200}), true},
        MeetsCase{"SecurityByte255Short", Need(L::SecurityLevel, std::int16_t{256}),
                  Has(U::SecurityLevel, std::uint8_t{255}), false},
        MeetsCase{"SixteenMinusTwo", Need(L::IllegalLogons, std::int16_t{-2}),
                  Has(U::IllegalLogons, std::uint8_t{0}), true},
        // The level is the AND of all.
        MeetsCase{"OneOfTwoFails",
                  [](LevelRecord& l) {
                    // Security passes with 25 against 20 and credit misses by one, 99 against 100,
                    // so a single failed requirement decides the result.
                    l.Set(L::SecurityLevel, std::int16_t{20});
                    l.Set(L::AmountOfCredit, 100);
                  },
                  [](UserRecord& u) {
                    u.Set(U::SecurityLevel, std::uint8_t{25});
                    u.Set(U::AmountOfCredit, 99);
                  },
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every counter at its own offset: met at the requirement, not met one below.
TEST(MeetsLevel, EveryCounterAtLeast) {
  using SetUser = std::function<void(UserRecord&, int)>;
  // Both functions take a plain int, so one table can hold fields of different widths; the helpers
  // below do the narrowing.
  struct Counter {
    const char* name;
    std::function<void(LevelRecord&, int)> need;
    SetUser has;
  };
  auto n32 = [](Int32Field f) { return [f](LevelRecord& l, int v) { l.Set(f, v); }; };
  auto n16 = [](Int16Field f) {
    return [f](LevelRecord& l, int v) { l.Set(f, static_cast<std::int16_t>(v)); };
  };
  auto s32 = [](Int32Field f) { return SetUser([f](UserRecord& u, int v) { u.Set(f, v); }); };
  auto u16 = [](UInt16Field f) {
    return SetUser([f](UserRecord& u, int v) { u.Set(f, static_cast<std::uint16_t>(v)); });
  };
  // The test value 150 fits a byte but lies above 127. Widened with a sign it would turn into -106
  // and miss the requirement, so these rows also check that bytes are read as unsigned.
  auto u8 = [](ByteField f) {
    return SetUser([f](UserRecord& u, int v) { u.Set(f, static_cast<std::uint8_t>(v)); });
  };
  // User counters of 16 bits are paired with 32-bit requirements, and user bytes with 16-bit ones,
  // so a new row has to take the helper that matches each side's field.
  const std::vector<Counter> counters = {
      {"TotalTimeOn", n32(L::TotalTimeOn), s32(U::TotalTimeOn)},
      {"UploadsInK", n32(L::UploadsInK), s32(U::UploadsInK)},
      {"DownloadsInK", n32(L::DownloadsInK), s32(U::DownloadsInK)},
      {"AmountOfCredit", n32(L::AmountOfCredit), s32(U::AmountOfCredit)},
      {"AmountOfDebit", n32(L::AmountOfDebit), s32(U::AmountOfDebit)},
      {"ExtraCount32", n32(L::ExtraCount32), s32(U::ExtraCount32)},
      {"ExtraCount16", n32(L::ExtraCount16), u16(U::ExtraCount16)},
      {"NumberOfUploads", n32(L::NumberOfUploads), u16(U::NumberOfUploads)},
      {"NumberOfDownloads", n32(L::NumberOfDownloads), u16(U::NumberOfDownloads)},
      {"TimesOn", n32(L::TimesOn), u16(U::TimesOn)},
      {"MessagePosts", n32(L::MessagePosts), u16(U::MessagePosts)},
      {"EmailSent", n32(L::EmailSent), u16(U::EmailSent)},
      {"FeedbackSent", n32(L::FeedbackSent), u16(U::FeedbackSent)},
      {"MinsInBank", n32(L::MinsInBank), u16(U::MinsInBank)},
      {"AddedToday", n32(L::AddedToday), u16(U::AddedToday)},
      {"KBytesDwnldedToday", n32(L::KBytesDwnldedToday), u16(U::KBytesDwnldedToday)},
      {"FilesDwnldedToday", n32(L::FilesDwnldedToday), u16(U::FilesDwnldedToday)},
      {"MailWaiting", n16(L::MailWaiting), u8(U::MailWaiting)},
      {"TimesOnToday", n16(L::TimesOnToday), u8(U::TimesOnToday)},
      {"IllegalLogons", n16(L::IllegalLogons), u8(U::IllegalLogons)},
      {"SecurityLevel", n16(L::SecurityLevel), u8(U::SecurityLevel)},
      {"DLSecurityLevel", n16(L::DLSecurityLevel), u8(U::DLSecurityLevel)},
  };
  Console console = Console::Capturing();
  for (const Counter& c : counters) {
    for (int have : {150, 149}) {
      // A new context and a new default level for every value, so that one counter alone decides
      // and nothing is left from the row before.
      RunContext ctx(console);
      LevelRecord level = NoRequirements();
      c.need(level, 150);
      c.has(ctx.user, have);
      EXPECT_EQ(MeetsLevel(ctx, level), have == 150) << c.name << " " << have;
    }
  }
}

// ---- The command ----

// Profile k gives security level 10 + k; profile B also AR flag C, 100 credits and the
// menu VIP. Codes: SL security level, CR credit, NC credit still lacking, CS city,
// CT the sysop's macro 1 (which holds a code itself), CU user string 1 (the same
// text, typed by the caller).
class LevelCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 26 profiles stand for the letters A to Z, with k = 0 as A. Security and download
    // security start at 10 and 40, so a value read back tells which profile was applied: B leaves
    // 11 and 41.
    for (int k = 0; k < 26; ++k) {
      ValidationProfile p = board.System().Profile(k);
      p.Set(ValidationProfile::NewSL, static_cast<std::uint8_t>(10 + k));
      p.Set(ValidationProfile::NewDSL, static_cast<std::uint8_t>(40 + k));
      if (k == 1) {
        p.Put(ValidationProfile::NewArFlags, 'C', true);
        p.Set(ValidationProfile::CreditBonus, 100);
        p.Set(ValidationProfile::UserStartMenu, "VIP");
      }
      // The edits were made on p, so they count only once it is stored back in the system record.
      board.System().SetProfile(k, p);
    }
    board.AddMci("SL", 44).AddMci("CR", 24).AddMci("NC", 63).AddMci("CS", 4).AddMci("CT", 546);
    // Item 9 is one of the items marked as typed by the caller, so its text is not searched for
    // further codes. CU therefore shows "Lvl &SL" as it stands, while CT, with the same text,
    // expands to the level.
    board.AddMci("CU", 9);
    board.System().Set(SystemRecord::SysopMacro(1), "Lvl &SL");
    // Mary takes record 0 and Sysop record 1, which is why the tests read user 1. Having another
    // user in front lets a test notice a write to the wrong record.
    board.AddUser("Mary", "Mary Jones").AddUser("Sysop", "John Smith", [](UserRecord& u) {
      // Gives the fields nobody sets a varied, mostly nonzero content: byte 100 becomes 127, for
      // example. The loop has to run before the Set calls below, or it would overwrite them.
      for (std::size_t i = 100; i < u.bytes.size(); ++i)
        u.bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
      u.Set(U::CityState, "Old Town");
      u.Set(U::UserDefinedString1, "Lvl &SL");
      u.Set(U::SecurityLevel, std::uint8_t{25});
      u.Set(U::AmountOfCredit, 120);
      // Clears the pattern out of both flag sets, so that an AR flag found after a run must have
      // come from the profile.
      std::fill_n(u.SetBytes(U::ArFlags), 4, 0);
      std::fill_n(u.SetBytes(U::UserFlags), 3, 0);
    });
  }

  // Level met by the user unless credit > 120 or security level > 25 is asked.
  static LevelRecord Level(std::int16_t security, std::int32_t credit, std::uint8_t action,
                           const std::string& actionStr) {
    // Begins without requirements, so security and credit are the only two things the user can
    // fail.
    LevelRecord level = NoRequirements();
    level.Set(L::SecurityLevel, security);
    level.Set(L::AmountOfCredit, credit);
    level.Set(L::MetInputFile, "MET.ANS");
    level.Set(L::MetOutputFile, "MET.OUT");
    level.Set(L::NotMetInputFile, "NOTMET.ANS");
    level.Set(L::NotMetOutputFile, "NOTMET.OUT");
    // 1 to 26 choose the profiles A to Z, so the 2 used by most tests means B. Other values leave
    // the user unvalidated.
    level.Set(L::ActionTaken, action);
    level.Set(L::ActionStr, actionStr);
    return level;
  }

  void WriteScreens() {
    // Four codes here and two in the other screen match the four and two "Processing string" lines
    // that the verbose tests expect.
    WriteFileText(board.AddonDir() + "/MET.ANS", "\x1b[1mSL=&SL CR=&CR NC=&NC CS=&CS\r\n");
    WriteFileText(board.AddonDir() + "/NOTMET.ANS", "Need &NC more credits, SL=&SL\r\n");
  }

  std::string Addon(const std::string& name) const {
    return ReadFileText(board.AddonDir() + "/" + name);
  }
  bool AddonHas(const std::string& name) const { return PathExists(board.AddonDir() + "/" + name); }

  std::vector<std::string> LastLines(std::size_t n) const {
    std::vector<std::string> lines = board.OutputLines();
    // With n lines or fewer the list stays whole; subtracting n from end() would otherwise reach
    // before the first element.
    if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
    return lines;
  }

  // The framework builds a new fixture for each test, so every test has its own board. SetUp only
  // prepares it in memory: a test adds its levels, calls Write and then runs the command. Later
  // changes to the data go straight into the files.
  Board board;
};

TEST_F(LevelCheckTest, MetLevelValidatesReplacesCityAndAppendsLine) {
  // The user has security 25 and credit 120, so a level asking for 20 and 100 is met.
  board.AddLevel(Level(20, 100, 2, "Welcome aboard"));
  board.Write();
  WriteScreens();
  const Bytes before = board.UsersFile();

  // The quoted city arrives as two words, as a command line splits it, and has to be joined again
  // with a space. Validation and the new city come before the screen is made, so MET.OUT shows
  // level 11 in place of 25 and credit 120 + 100 = 220.
  ASSERT_EQ(board.Run({"[Sysop]", "C", "1", "\"New", "York\""}), 0) << board.Output();

  // The screen shows the record as changed: profile B, the new city, nothing lacking.
  EXPECT_EQ(Addon("MET.OUT"), "\x1b[1mSL=11 CR=220 NC=0 CS=New York\r\nWelcome aboard\r\n");
  EXPECT_FALSE(AddonHas("NOTMET.OUT"));
  const UserRecord user = board.ReadUser(1);
  EXPECT_EQ(user.Get(U::SecurityLevel), 11);
  EXPECT_EQ(user.Get(U::DLSecurityLevel), 41);
  EXPECT_TRUE(user.Has(U::ArFlags, 'C'));
  EXPECT_EQ(user.Get(U::AmountOfCredit), 220);
  EXPECT_EQ(user.Get(U::StartMenu), "VIP");
  EXPECT_EQ(user.Get(U::CityState), "New York");
  // The first user is untouched.
  const Bytes after = board.UsersFile();
  // Compares the first record's bytes in full, so a change to any field of Mary's would show.
  EXPECT_EQ(Bytes(after.begin(), after.begin() + U::kSize),
            Bytes(before.begin(), before.begin() + U::kSize));

  EXPECT_EQ(LastLines(9), (std::vector<std::string>{
                              "Checking user against level 1",
                              " - Minimum requirements met",
                              "Validating SYSOP to subscription B...",
                              "Replacing SYSOP's City/State String...",
                              "Processing text files...",
                              " - Processing string",
                              " - Processing string",
                              " - Processing string",
                              " - Processing string",
                          }));
}

TEST_F(LevelCheckTest, NotMetLevelShowsShortfallAndChangesNothing) {
  // Level 2 asks for 500 credits and the user has 120, hence the 380 in the screen. Its security
  // of 30 is also above the user's 25.
  board.AddLevel(Level(20, 100, 2, "Welcome aboard")).AddLevel(Level(30, 500, 2, "Welcome"));
  board.Write();
  WriteScreens();
  const auto before = board.Snapshot();

  // A level that is not met is a normal result, so the exit code stays 0.
  ASSERT_EQ(board.Run({"[Sysop]", "C", "2", "\"New", "York\""}), 0) << board.Output();

  EXPECT_EQ(Addon("NOTMET.OUT"), "Need 380 more credits, SL=25\r\n");
  EXPECT_FALSE(AddonHas("MET.OUT"));
  auto after = board.Snapshot();
  // The new screen is the one permitted difference. With it taken out, the snapshots must agree,
  // which also proves that the city given on the command line was not stored.
  after.erase("ADDON/NOTMET.OUT");
  EXPECT_EQ(after, before);
  EXPECT_EQ(LastLines(5), (std::vector<std::string>{
                              "Checking user against level 2",
                              " - Minimum requirements NOT met",
                              "Processing text files...",
                              " - Processing string",
                              " - Processing string",
                          }));
}

TEST_F(LevelCheckTest, CityStateText) {
  // With "&CT" in front this makes 300 characters. The code becomes the six of "Lvl 11", and the
  // city keeps 30 in all, so 24 x's remain.
  const std::string x297(297, 'x');
  const std::string letters300 = [] {
    std::string s;
    for (int i = 0; i < 300; ++i) s += static_cast<char>('A' + i % 26);
    return s;
  }();
  struct Case {
    std::vector<std::string> option;
    std::string city;
  };
  // "&CT" gives "Lvl &SL" and that gives "Lvl 11", not 25, because profile B is applied before the
  // city text is expanded. Quotation marks switch expansion off, so "Boston &CT" is stored with
  // its code.
  const std::vector<Case> cases = {
      {{"&CT"}, "Lvl 11"},                            // two levels of codes
      {{"&ct"}, "Lvl 11"},
      {{"&CU"}, "Lvl &SL"},                           // a caller's text stays as typed
      {{"\"Boston", "&CT\""}, "Boston &CT"},         // literal, codes and all
      {{"&CT" + x297}, "Lvl 11" + std::string(24, 'x')},
      {{letters300}, letters300.substr(0, 30)},
      {{}, "Old Town"},                               // no text: unchanged
      {{"12345"}, "Old Town"},                        // a number is no text
  };
  board.AddLevel(Level(20, 100, 2, " "));
  board.Write();
  WriteScreens();
  const Bytes original = board.UsersFile();
  for (const Case& c : cases) {
    // Each run must start from the original user. Validation lowers security from 25 to 11, below
    // the 20 the level asks for, so without this the second run would no longer meet it.
    WriteFileBytes(board.DataDir() + "/USERS.DAT", original);
    std::vector<std::string> words{"[Sysop]", "C", "1"};
    words.insert(words.end(), c.option.begin(), c.option.end());
    words.push_back("NONVERBOSE");
    ASSERT_EQ(board.Run(words), 0) << board.Output();
    EXPECT_EQ(board.ReadUser(1).Get(U::CityState), c.city) << (c.option.empty() ? "" : c.option[0]);
  }
}

TEST_F(LevelCheckTest, ActionTakenChoosesProfile) {
  struct Case {
    std::uint8_t action;
    int security;  // 25 = not validated
  };
  board.Write();
  WriteScreens();
  const Bytes original = board.UsersFile();
  // 1 and 26 are the ends of the valid range: A gives 10 and Z gives 10 + 25 = 35. The values 0,
  // 27 and 255 lie outside it, and the user keeps 25.
  for (const Case c : {Case{0, 25}, Case{1, 10}, Case{26, 35}, Case{27, 25}, Case{255, 25}}) {
    // Replaces the level file directly, since the board was written once, before the loop, without
    // these levels.
    WriteFileBytes(board.AddonDir() + "/VEXTLEVS.DAT",
                   RecordBytes(std::vector<LevelRecord>{Level(20, 100, c.action, " ")}));
    WriteFileBytes(board.DataDir() + "/USERS.DAT", original);
    // Removes the screen of the previous run, so that finding MET.OUT afterwards proves this run
    // made it, with or without a validation.
    std::remove((board.AddonDir() + "/MET.OUT").c_str());
    ASSERT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 0) << board.Output();
    EXPECT_EQ(board.ReadUser(1).Get(U::SecurityLevel), c.security) << int(c.action);
    EXPECT_TRUE(AddonHas("MET.OUT")) << int(c.action);
  }
}

// Level numbers that name no whole record, and level files of odd sizes.
TEST_F(LevelCheckTest, LevelOutOfRangeIsError8WithoutMessage) {
  struct Case {
    std::size_t fileBytes;
    std::vector<std::string> number;
    int exitCode;
  };
  const std::size_t two = 2 * L::kSize;
  // Only whole records count. With 300 bytes left over after two records, level 2 still works and
  // level 3 is an error, and a file of 500 bytes has no level 1. A missing number, text and a
  // number too large for 32 bits end in the same error as 0 and -1.
  const std::vector<Case> cases = {
      {two, {}, 8},          {two, {"0"}, 8},   {two, {"-1"}, 8},    {two, {"3"}, 8},
      {two, {"abc"}, 8},     {two, {"99999999999"}, 8},              {two, {"2"}, 0},
      {two + 300, {"2"}, 0}, {two + 300, {"3"}, 8},                  {0, {"1"}, 8},
      {500, {"1"}, 8},
  };
  // Action 0 applies no profile, so the user file must stay the same in the cases that succeed
  // too, and one check after each run covers them all.
  board.AddLevel(Level(20, 100, 0, " ")).AddLevel(Level(20, 100, 0, " "));
  board.Write();
  WriteScreens();
  const Bytes levels = ReadFileBytes(board.AddonDir() + "/VEXTLEVS.DAT");
  const Bytes users = board.UsersFile();
  for (const Case& c : cases) {
    Bytes file = levels;
    // Cuts the file short or extends it with filler bytes, depending on the size the case asks
    // for.
    file.resize(c.fileBytes, 0x33);
    WriteFileBytes(board.AddonDir() + "/VEXTLEVS.DAT", file);
    std::vector<std::string> words{"[Sysop]", "C"};
    words.insert(words.end(), c.number.begin(), c.number.end());
    words.push_back("NONVERBOSE");
    EXPECT_EQ(board.Run(words), c.exitCode) << c.fileBytes << " " << (c.number.empty() ? "" : c.number[0]);
    if (c.exitCode == 8) {
      EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{});
    }
    EXPECT_EQ(board.UsersFile(), users);
  }
}

TEST_F(LevelCheckTest, MissingLevelFileIsError7) {
  board.AddLevel(Level(20, 100, 2, " "));
  board.Write();
  // Write has created the file, so the removal must succeed or the run would simply find its
  // level.
  ASSERT_EQ(std::remove((board.AddonDir() + "/VEXTLEVS.DAT").c_str()), 0);
  const Bytes users = board.UsersFile();
  EXPECT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 7);
  // The message appears although NONVERBOSE is given, unlike error 8, which prints nothing.
  EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{"VEXTLEVS.DAT not found..."});
  EXPECT_EQ(board.UsersFile(), users);
}

// A level whose file names were never set (" ", as a new level holds them) makes no
// screen and says nothing about them.
TEST_F(LevelCheckTest, UnsetFileNames) {
  board.Write();
  // The user's 25 lies between the two values, so one loop covers both outcomes.
  for (std::int16_t security : {20, 30}) {  // met, not met
    LevelRecord level = NoRequirements();
    level.Set(L::SecurityLevel, security);
    WriteFileBytes(board.AddonDir() + "/VEXTLEVS.DAT", RecordBytes(std::vector<LevelRecord>{level}));
    EXPECT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 0) << board.Output();
    EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{});
  }
}

// An empty screen name, input or output (a damaged level; " " where vextcfg left the
// field empty), is no file: nothing read or written for that screen, no line
// appended, a normal end. The validation of a met level still happens.
TEST_F(LevelCheckTest, EmptyScreenNamesNameNoFile) {
  struct Case {
    std::int16_t security;  // 20 meets the level, 30 does not
    const char* input;
    const char* output;
  };
  // Input and output are left unnamed in turn. The screens themselves exist, so where an input is
  // named, only the missing output name keeps the screen from being made.
  const Case cases[] = {
      {20, "", "MET.OUT"}, {20, "MET.ANS", ""}, {20, "", ""},
      {30, "", "NOTMET.OUT"}, {30, "NOTMET.ANS", ""},
      {20, " ", "MET.OUT"}, {20, "MET.ANS", " "}, {20, " ", " "},
      {30, " ", "NOTMET.OUT"}, {30, "NOTMET.ANS", " "},
  };
  board.Write();
  WriteScreens();
  const Bytes original = board.UsersFile();
  for (const Case& c : cases) {
    WriteFileBytes(board.DataDir() + "/USERS.DAT", original);
    const bool met = c.security == 20;
    LevelRecord level = Level(c.security, 100, 2, "Welcome aboard");
    // Alters the names of the screen this outcome uses; the other screen keeps its normal names
    // and must not appear either.
    level.Set(met ? L::MetInputFile : L::NotMetInputFile, c.input);
    level.Set(met ? L::MetOutputFile : L::NotMetOutputFile, c.output);
    WriteFileBytes(board.AddonDir() + "/VEXTLEVS.DAT", RecordBytes(std::vector<LevelRecord>{level}));
    EXPECT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 0) << c.input << "|" << c.output;
    EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{}) << board.Output();
    EXPECT_FALSE(AddonHas("MET.OUT"));
    EXPECT_FALSE(AddonHas("NOTMET.OUT"));
    // A met level moves the user to B's 11 even though no screen is made.
    EXPECT_EQ(board.ReadUser(1).Get(U::SecurityLevel), met ? 11 : 25) << c.input;
  }
}

// A met screen with an end mark (an ANSI screen and its trailer record): the line goes
// before the mark, the trailer follows unchanged.
TEST_F(LevelCheckTest, LineGoesBeforeTheScreensEndMark) {
  // An end mark, then a record of 7 + 121 = 128 bytes. Its filler repeats the mark, so the text
  // has to go before the first mark and not before the last one.
  const std::string trailer = std::string("\x1A") + "SAUCE00" + std::string(121, '\x1A');
  board.AddLevel(Level(20, 100, 2, "Welcome aboard"));
  board.Write();
  WriteFileText(board.AddonDir() + "/MET.ANS", "SL=&SL\r\n" + trailer);
  ASSERT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 0) << board.Output();
  EXPECT_EQ(Addon("MET.OUT"), "SL=11\r\nWelcome aboard\r\n" + trailer);
}

// The appended line needs the output file: without the met screen it is a run-time
// error, after the user was validated.
TEST_F(LevelCheckTest, AppendWithoutMetScreenIsRuntimeError) {
  board.AddLevel(Level(20, 100, 2, "Welcome aboard"));
  board.Write();  // no MET.ANS
  const int code = board.Run({"[Sysop]", "C", "1", "NONVERBOSE"});
  // The exit code is the number of the run-time error, here 2 for a file that was not found.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(board.LinesAfterBanner().at(0), "MET.ANS not found...");
  // rfind with position 0 can match only at the start of the line, so this checks the beginning
  // and leaves the rest of the message open.
  EXPECT_EQ(board.LinesAfterBanner().at(1).rfind("Runtime error 2", 0), 0u) << board.Output();
  EXPECT_EQ(board.ReadUser(1).Get(U::SecurityLevel), 11);
}

// A met screen that names itself as its output is left alone, and the line is not
// appended to it either.
TEST_F(LevelCheckTest, MetScreenThatIsItsOwnOutputStaysUnchanged) {
  LevelRecord level = Level(20, 100, 2, "Welcome aboard");
  // Written in lower case while the input is "MET.ANS", so the two names must be recognised as the
  // same file regardless of case.
  level.Set(L::MetOutputFile, "met.ans");
  board.AddLevel(level);
  board.Write();
  WriteScreens();
  const std::string screen = Addon("MET.ANS");
  EXPECT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 0) << board.Output();
  EXPECT_EQ(board.LinesAfterBanner(), std::vector<std::string>{"MET.ANS is also the output file..."});
  EXPECT_EQ(Addon("MET.ANS"), screen);
  // The refused screen does not undo the validation, which was saved before.
  EXPECT_EQ(board.ReadUser(1).Get(U::SecurityLevel), 11);
}

// A met screen whose output or input is a data file makes no screen and gets no line:
// the line would be appended to the data file, or to an output of an earlier run.
TEST_F(LevelCheckTest, MetScreenOfADataFileIsLeftAlone) {
  board.Write();
  WriteScreens();
  const Bytes original = board.UsersFile();
  for (const bool asOutput : {true, false}) {
    WriteFileBytes(board.DataDir() + "/USERS.DAT", original);
    LevelRecord level = Level(20, 100, 2, "Welcome aboard");
    // First the level file is the output of the normal screen, then it is the input with MET.OUT
    // as output. Both must be refused with the same message, and the name is again in lower case.
    level.Set(asOutput ? L::MetOutputFile : L::MetInputFile, "vextlevs.dat");
    WriteFileBytes(board.AddonDir() + "/VEXTLEVS.DAT", RecordBytes(std::vector<LevelRecord>{level}));
    // Read after the level has been written, so the comparison covers the command's run alone.
    const std::string before = Addon("VEXTLEVS.DAT");
    EXPECT_EQ(board.Run({"[Sysop]", "C", "1", "NONVERBOSE"}), 0) << board.Output();
    EXPECT_EQ(board.LinesAfterBanner(),
              std::vector<std::string>{"vextlevs.dat is a data file of the BBS..."});
    EXPECT_EQ(Addon("VEXTLEVS.DAT"), before);
    EXPECT_EQ(AddonHas("MET.OUT"), false) << asOutput;
  }
}

TEST_F(LevelCheckTest, MetOutputThatCannotBeCreatedIsRuntimeError) {
  LevelRecord level = Level(20, 100, 2, "Welcome aboard");
  // The name carries a DOS directory that does not exist, so creating the output fails although
  // the input screen is there.
  level.Set(L::MetOutputFile, "NODIR\\MET.OUT");
  board.AddLevel(level);
  board.Write();
  WriteScreens();
  const int code = board.Run({"[Sysop]", "C", "1", "NONVERBOSE"});
  EXPECT_EQ(code, 3);  // path not found
  // back() on an empty list is undefined, so the test stops here when nothing was printed.
  ASSERT_FALSE(board.LinesAfterBanner().empty());
  EXPECT_EQ(board.LinesAfterBanner().back().rfind("Runtime error " + std::to_string(code), 0), 0u);
  // The error comes after the user record was saved, so the new security level stays.
  EXPECT_EQ(board.ReadUser(1).Get(U::SecurityLevel), 11);
}

}  // namespace
}  // namespace vext::test
