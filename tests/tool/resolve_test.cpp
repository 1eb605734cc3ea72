// Item number to value, one table per kind: the field each item reads, the widening
// of bytes and 16-bit fields, capitalising, one-character fields, options, shortfalls
// and the answer file that is read once and deleted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/board.h"
#include "tests/support/loaded_board.h"
#include "tool/resolve.h"
#include "tool/run_context.h"

namespace vext::test {
namespace {

using Setter = std::function<void(RunContext&)>;

// Turns a change to the loaded board into a Setter. The change is captured by value because the
// tables are built first and their setters run later, after this call's argument is gone.
Setter OnBoard(const std::function<void(LoadedBoard&)>& change) {
  return [=](RunContext& c) { ChangeLoadedBoard(c, change); };
}

struct Resolved {
  ItemKind kind;
  std::string text;
  std::int32_t number;
};

// Runs one item through a record built from scratch. The result starts as KindNone, empty text and
// 0, so an output that ResolveItem leaves alone shows up as one of these values.
Resolved Resolve(RunContext& ctx, int item, const std::string& baseName = "") {
  MciRecord rec;
  rec.Set(MciRecord::Letters, "AB");
  rec.Set(MciRecord::ItemNumber, static_cast<std::int16_t>(item));
  rec.Set(MciRecord::FileBaseName, baseName);
  Resolved r{KindNone, "", 0};
  r.kind = ResolveItem(ctx, rec, r.text, r.number);
  return r;
}

class ResolveTest : public ::testing::Test {
 protected:
  // Must stay above ctx: members are initialised in the order of declaration, and ctx is built
  // from the console.
  Console console = Console::Capturing();
  RunContext ctx{console};
};

// ---- texts ----

struct TextCase {
  int item;
  Setter set;
  std::string expected;
};

Setter UserText(TextField f, std::string text) {
  return [=](RunContext& c) { c.user.Set(f, text); };
}
// The cast to an unsigned byte keeps the character from reaching Set as a negative number where
// char is signed.
Setter UserChar(CharField f, char ch) {
  return [=](RunContext& c) { c.user.Set(f, static_cast<std::uint8_t>(ch)); };
}
// Changes one validation profile, counted from 0, by editing a copy and storing it back whole, so
// its other fields keep their values. The inner lambda borrows p by reference and therefore has to
// run before the setter returns.
Setter Profile(int k, const std::function<void(ValidationProfile&)>& change) {
  return [=](RunContext& c) {
    ValidationProfile p = c.system.Profile(k);
    change(p);
    ChangeLoadedBoard(c, [&](LoadedBoard& b) { b.system.SetProfile(k, p); });
  };
}

// Items 1 and 2 are capitalised, while 3 and 4 come out as stored. Item 8 gives 555 for a full
// phone number and a shorter 12 unchanged. A one-character field gives one character even when it
// is NUL, and items such as 5 and 510 are still KindText, with empty text. Profile rows fit 200 +
// 3k plus the place in the profile: for k = 25 the level is 275 + 1 = 276 and the start menu 277.
// Macro n is item 545 + n.
TEST_F(ResolveTest, TextItemsReadTheirField) {
  const std::vector<TextCase> cases = {
      {1, UserText(UserRecord::Handle, "jOHN o'NEIL-SMITH"), "John O'neil-smith"},
      {1, UserText(UserRecord::Handle, "  ab  CD"), "  Ab  Cd"},
      {2, UserText(UserRecord::RealName, "ann LEE"), "Ann Lee"},
      {3, UserText(UserRecord::StreetAddress, "1 Main ST"), "1 Main ST"},
      {4, UserText(UserRecord::CityState, "Austin, TX"), "Austin, TX"},
      {5, UserText(UserRecord::Handle, "x"), ""},
      {8, UserText(UserRecord::Phone, "12"), "12"},
      {8, UserText(UserRecord::Phone, "555-123-4567"), "555"},
      {11, UserText(UserRecord::UserDefinedString3, "third"), "third"},
      {13, UserText(UserRecord::StartMenu, "MAIN"), "MAIN"},
      {14, UserChar(UserRecord::Gender, ' '), " "},
      {14, UserChar(UserRecord::Gender, '\0'), std::string(1, '\0')},
      {15, UserText(UserRecord::Handle, "x"), ""},
      {16, UserChar(UserRecord::LevelToExpireTo, 'B'), "B"},
      {17, UserChar(UserRecord::LastConferenceIn, '@'), "@"},
      {20, UserText(UserRecord::LastOnDate, "12/31/99"), "12/31/99"},
      {50, [](RunContext& c) { c.cmd.MsgStr[0] = "opt one"; }, "opt one"},
      {54, [](RunContext& c) { c.cmd.MsgNum[4] = 7; }, ""},
      {74, OnBoard([](LoadedBoard& b) { b.prompts.Set(PromptStrings::PromptText(74), "[Anon]"); }), "[Anon]"},
      {78, OnBoard([](LoadedBoard& b) { b.prompts.Set(CharField{324}, '*'); }), "*"},
      {91, OnBoard([](LoadedBoard& b) { b.prompts.Set(CharField{1297}, 0xCD); }), "\xCD"},
      {128, OnBoard([](LoadedBoard& b) { b.prompts.Set(PromptStrings::PromptText(128), "Title 3"); }), "Title 3"},
      {129, OnBoard([](LoadedBoard& b) { b.prompts.Set(TextField{4085, 80}, "Continue?"); }), "Continue?"},
      {200, Profile(0, [](ValidationProfile& p) { p.Set(ValidationProfile::Description, "Basic"); }), "Basic"},
      {276, Profile(25, [](ValidationProfile& p) { p.Set(ValidationProfile::LevelToExpireTo, 'Q'); }), "Q"},
      {277, Profile(25, [](ValidationProfile& p) { p.Set(ValidationProfile::UserStartMenu, "ZMENU"); }), "ZMENU"},
      {500, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::DataDirectory, "C:\\RG\\DATA\\"); }), "C:\\RG\\DATA\\"},
      {510, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::DataDirectory, "x"); }), ""},
      {512, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::DataDirectory, "x"); }), ""},
      {513, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::BbsName, "The Board"); }), "The Board"},
      {522, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::QwkNetworkReplyAcs, "s50"); }), "s50"},
      {545, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::LastSystemDateAcs, "01/02/03"); }), "01/02/03"},
      {546, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::SysopMacro(1), "first"); }), "first"},
      {555, OnBoard([](LoadedBoard& b) { b.system.Set(SystemRecord::SysopMacro(10), "tenth"); }), "tenth"},
  };
  for (const TextCase& c : cases) {
    // Each row gets its own console and context, so a field set for one item cannot leak into the
    // next.
    Console out = Console::Capturing();
    RunContext run{out};
    c.set(run);
    Resolved r = Resolve(run, c.item);
    EXPECT_EQ(r.kind, KindText) << "item " << c.item;
    EXPECT_EQ(r.text, c.expected) << "item " << c.item;
  }
}

// ---- numbers ----

struct NumberCase {
  int item;
  Setter set;
  std::int32_t expected;
};

// The field and value types are deduced, so one helper serves fields of every width. Rows give the
// value an explicit type where its width or sign is the point of the case.
template <typename Field, typename Value>
Setter UserNum(Field f, Value v) {
  return [=](RunContext& c) { c.user.Set(f, v); };
}
// System fields belong to the loaded board, so the change goes through ChangeLoadedBoard and not
// straight into the context as for a user field.
template <typename Field, typename Value>
Setter SystemNum(Field f, Value v) {
  return [=](RunContext& c) { ChangeLoadedBoard(c, [&](LoadedBoard& b) { b.system.Set(f, v); }); };
}
// Writes the level record that the shortfall items compare the user with. The value has 32 bits,
// so a requirement can exceed what a 16-bit user field is able to hold.
template <typename Field>
Setter Requirement(Field f, std::int32_t v) {
  return [=](RunContext& c) { c.level.Set(f, v); };
}
// Runs a and then b on the same context; the shortfall rows use it to set the requirement and the
// user's own figure together.
Setter Both(Setter a, Setter b) {
  return [=](RunContext& c) { a(c), b(c); };
}

// Checks that a signed field keeps its sign and an unsigned one never turns negative when widened
// to 32 bits: a 16-bit FFFF is -1 for minutes left but 65535 for uploads.
TEST_F(ResolveTest, NumberItemsWidenBySignedness) {
  using U = UserRecord;
  using L = LevelRecord;
  // Profile numbers fit 278 + 4k plus the place in the profile: for k = 25, NewDSL is 378 + 1 =
  // 379 and the expiration date 381. Shortfalls subtract after widening, so 70000 - 65535 gives
  // 4465. With no requirement set, a credit of -15 still counts as short by 0 - (-15) = 15. A
  // requirement of 2147483647 against -10 would be 2147483657, which is held at the 32-bit
  // maximum.
  const std::vector<NumberCase> cases = {
      {21, UserNum(U::TotalTimeOn, std::int32_t{123456789}), 123456789},
      {24, UserNum(U::AmountOfCredit, std::int32_t{-15}), -15},
      {26, UserNum(U::MinutesLeftToday, std::int16_t{-1}), -1},   // FFFF signed
      {28, UserNum(U::NumberOfUploads, std::uint16_t{65535}), 65535},
      {38, UserNum(U::TimeWithdrawn, std::uint16_t{40000}), 40000},
      {44, UserNum(U::SecurityLevel, std::uint8_t{255}), 255},
      {45, UserNum(U::DLSecurityLevel, std::uint8_t{200}), 200},
      {278, Profile(0, [](ValidationProfile& p) { p.Set(ValidationProfile::NewSL, 250); }), 250},
      {280, Profile(0, [](ValidationProfile& p) { p.Set(ValidationProfile::NewCredits, -7); }), -7},
      {379, Profile(25, [](ValidationProfile& p) { p.Set(ValidationProfile::NewDSL, 9); }), 9},
      {381, Profile(25, [](ValidationProfile& p) {
         p.Set(ValidationProfile::ExpirationDate, std::uint16_t{65535});
       }), 65535},
      {556, SystemNum(SystemRecord::SysOpChatBeginTime, std::int16_t{-300}), -300},
      {566, SystemNum(SystemRecord::MaxEmailPerCall, std::uint8_t{240}), 240},
      {592, SystemNum(SystemRecord::ChangePasswordDays, std::uint16_t{50000}), 50000},
      {600, SystemNum(SystemRecord::TotalNumberOfULs, std::int32_t{-2}), -2},
      // Shortfalls against the loaded level: R - U when R > U, else 0.
      {63, Both(Requirement(L::AmountOfCredit, 500), UserNum(U::AmountOfCredit, 120)), 380},
      {63, Both(Requirement(L::AmountOfCredit, 500), UserNum(U::AmountOfCredit, 600)), 0},
      {63, Both(Requirement(L::AmountOfCredit, -1), UserNum(U::AmountOfCredit, 0)), 0},
      {63, UserNum(U::AmountOfCredit, std::int32_t{-15}), 15},  // zeros outside command C
      {65, Both(Requirement(L::NumberOfUploads, 10), UserNum(U::NumberOfUploads, std::uint16_t{3})), 7},
      {67, Both(Requirement(L::TimesOn, 70000), UserNum(U::TimesOn, std::uint16_t{65535})), 4465},
      {60, Both(Requirement(L::TotalTimeOn, 90), UserNum(U::TotalTimeOn, 30)), 60},
      {68, Requirement(L::MessagePosts, 5), 5},
      // A difference beyond 32 bits saturates instead of turning negative.
      {64, Both(Requirement(L::AmountOfDebit, std::numeric_limits<std::int32_t>::max()),
                UserNum(U::AmountOfDebit, std::int32_t{-10})),
       std::numeric_limits<std::int32_t>::max()},
  };
  for (const NumberCase& c : cases) {
    Console out = Console::Capturing();
    RunContext run{out};
    c.set(run);
    Resolved r = Resolve(run, c.item);
    EXPECT_EQ(r.kind, KindNumber) << "item " << c.item;
    EXPECT_EQ(r.number, c.expected) << "item " << c.item;
    // A number item must leave the text output empty, so a caller cannot pick up both.
    EXPECT_EQ(r.text, "") << "item " << c.item;
  }
}

// Item 401 + n reads slot n of both MsgStr and MsgNum, so 410 reads slot 9. With neither set the
// result is KindText with empty text, not the number 0. The unused output keeps its starting value
// in each row.
TEST_F(ResolveTest, ParametersGiveTextElseNumber) {
  struct Case {
    int item;
    Setter set;
    ItemKind kind;
    std::string text;
    std::int32_t number;
  };
  const std::vector<Case> cases = {
      {401, [](RunContext& c) { c.cmd.MsgNum[0] = 25; }, KindNumber, "", 25},
      {401, [](RunContext& c) { c.cmd.MsgStr[0] = "hello"; }, KindText, "hello", 0},
      {401, [](RunContext&) {}, KindText, "", 0},
      {410, [](RunContext& c) { c.cmd.MsgNum[9] = 2147483647; }, KindNumber, "", 2147483647},
      {405, [](RunContext& c) { c.cmd.MsgStr[4] = "five"; }, KindText, "five", 0},
  };
  for (const Case& c : cases) {
    Console out = Console::Capturing();
    RunContext run{out};
    c.set(run);
    Resolved r = Resolve(run, c.item);
    EXPECT_EQ(r.kind, c.kind) << "item " << c.item;
    EXPECT_EQ(r.text, c.text) << "item " << c.item;
    EXPECT_EQ(r.number, c.number) << "item " << c.item;
  }
}

TEST_F(ResolveTest, UnassignedAndOutOfRangeItemsGiveNothing) {
  ctx.user.Set(UserRecord::Handle, "Sysop");
  // The values sit in the gaps between tables and just past their ends, such as 199 before 200,
  // 382 after 381 and 601 after 600, plus the limits of the signed 16-bit item field.
  for (int item : {0, 46, 49, 55, 69, 73, 130, 149, 151, 199, 382, 400, 411, 499, 601, 32767,
                   -1, -32768}) {
    MciRecord rec;
    rec.Set(MciRecord::ItemNumber, static_cast<std::int16_t>(item));
    // Non-default values show that KindNone leaves both outputs untouched instead of clearing
    // them.
    std::string text = "kept";
    std::int32_t number = 9;
    EXPECT_EQ(ResolveItem(ctx, rec, text, number), KindNone) << "item " << item;
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 9);
  }
}

// Hyphen, apostrophe and tab do not start a new word, so the B after the tab becomes lower case.
// Bytes above 127 pass through unchanged, yet the ASCII letters after them are still lowered.
TEST(CapitaliseWordsTest, OnlyBlanksSeparateAndOnlyAsciiChanges) {
  EXPECT_EQ(CapitaliseWords(""), "");
  EXPECT_EQ(CapitaliseWords("mARY-jANE o'hara"), "Mary-jane O'hara");
  // The literal is split after \x81 because b and e are hex digits and would otherwise be read as
  // part of the escape.
  EXPECT_EQ(CapitaliseWords("\x84RIK \x81" "ber"), "\x84rik \x81" "ber");
  EXPECT_EQ(CapitaliseWords("a\tB C"), "A\tb C");
}

// ---- answer files ----

// The MISC directory is root/MISC, so a base name can try to climb into root.
class AnswerFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root.path() + "/MISC/SUB");
    // The directory string ends in a slash, the same prefix that PathOf puts before a name, so the
    // tests and the resolver mean the same files.
    ChangeLoadedBoard(ctx, [&](LoadedBoard& b) { b.MiscDirectory = root.path() + "/MISC/"; });
  }
  std::string PathOf(const std::string& name) const { return root.path() + "/MISC/" + name; }

  // Declared first and so destroyed last, after the context whose directory string points into it.
  TempDir root;
  Console console = Console::Capturing();
  RunContext ctx{console};
};

TEST_F(AnswerFileTest, LastLineIsTheValueAndTheFileGoes) {
  struct Case {
    std::string content;
    std::string expected;
  };
  // A line end closes a line and does not open another, so Maybe is last with or without one, but
  // an empty line that has its own end counts as the last. Ctrl-Z hides everything after it,
  // further lines included. A value is cut to 255 characters, and an overlong line in the middle
  // must not spill into the line after it.
  const std::vector<Case> cases = {
      {"Yes\r\nNo\r\nMaybe\r\n", "Maybe"},
      {"Yes\r\nNo\r\nMaybe", "Maybe"},          // no line end after the last line
      {"one\r\n\r\n", ""},                      // the last line is empty
      {"one\ntwo\n", "two"},                    // lone LF ends a line too
      {"", ""},
      {"kept\r\nend\x1Ahidden\r\nlines\r\n", "end"},  // Ctrl-Z ends the text
      {std::string(5000, 'L'), std::string(255, 'L')},
      {"first\r\n" + std::string(100000, 'x') + "\r\nlast", "last"},
  };
  for (const Case& c : cases) {
    WriteFileText(PathOf("VOTE.ASW"), c.content);
    RunContext run{console};  // one run each: a run takes each answer file once
    // A new context does not know the test's directory, so it is copied over from the fixture's
    // context.
    ChangeLoadedBoard(run, [&](LoadedBoard& b) { b.MiscDirectory = ctx.MiscDirectory; });
    Resolved r = Resolve(run, 150, "VOTE");
    EXPECT_EQ(r.kind, KindFile);
    EXPECT_EQ(r.text, c.expected) << c.content.substr(0, 40);
    EXPECT_FALSE(PathExists(PathOf("VOTE.ASW")));
  }
}

// The first call reads and deletes the file. The second, in the same run, must still report
// KindFile with empty text and not KindNone, since the item itself is valid.
TEST_F(AnswerFileTest, MissingFileGivesEmptyText) {
  WriteFileText(PathOf("VOTE.ASW"), "Maybe\r\n");
  EXPECT_EQ(Resolve(ctx, 150, "VOTE").text, "Maybe");
  Resolved again = Resolve(ctx, 150, "VOTE");
  EXPECT_EQ(again.kind, KindFile);
  EXPECT_EQ(again.text, "");
}

// On a case-sensitive file system VOTE.ASW does not exist here, so the name has to be matched
// against the directory's entries, and the delete has to use the spelling found there.
TEST_F(AnswerFileTest, NameMatchesWithoutRegardToCase) {
  WriteFileText(PathOf("vote.asw"), "Yes\r\n");
  EXPECT_EQ(Resolve(ctx, 150, "VOTE").text, "Yes");
  EXPECT_FALSE(PathExists(PathOf("vote.asw")));
}

// A base name with path characters must neither read nor delete anything.
TEST_F(AnswerFileTest, BaseNamesThatLeaveTheDirectoryAreRefused) {
  // These are the files that the bad names would reach if they were used as they stand: ../X leads
  // to X.ASW in root, SUB/X into the subdirectory, and a path cut at the NUL of the last but one
  // name ends at plain A.
  const std::vector<std::string> planted = {root.path() + "/X.ASW", PathOf("SUB/X.ASW"),
                                            PathOf("A.B.ASW"), PathOf("A B.ASW"), PathOf("A")};
  for (const std::string& path : planted) WriteFileText(path, "planted\r\n");
  // TOOLONGNM has nine characters, one more than the field holds. The name with a NUL needs its
  // length given, because a string built from the bare literal would stop at A.
  for (const std::string& base :
       {std::string(), std::string("../X"), std::string("..\\X"), std::string("SUB/X"),
        std::string("SUB\\X"), std::string("A.B"), std::string("A B"), std::string("C:X"),
        std::string("TOOLONGNM"), std::string("A\0B", 3), std::string("A\x01")}) {
    Resolved r = Resolve(ctx, 150, base);
    EXPECT_EQ(r.kind, KindFile);
    EXPECT_EQ(r.text, "") << base;
  }
  // Checked after the whole loop, so a delete caused by any of the names is caught.
  for (const std::string& path : planted) EXPECT_TRUE(PathExists(path)) << path;
}

// A length byte above the field's eight characters names no file: not even the file
// of the eight characters stored.
TEST_F(AnswerFileTest, LengthByteBeyondTheFieldTouchesNothing) {
  WriteFileText(PathOf("VOTEVOTE.ASW"), "kept\r\n");
  for (int length : {9, 12, 255}) {
    MciRecord rec;
    rec.Set(MciRecord::ItemNumber, std::int16_t{150});
    rec.Set(MciRecord::FileBaseName, "VOTEVOTE");
    // Patched after Set, which stores the true length of 8 in this byte. The eight characters stay
    // in place, so only the length byte makes the name invalid.
    rec.bytes[MciRecord::FileBaseName.offset] = static_cast<std::uint8_t>(length);
    std::string text;
    std::int32_t number = 0;
    EXPECT_EQ(ResolveItem(ctx, rec, text, number), KindFile);
    EXPECT_EQ(text, "");
  }
  EXPECT_TRUE(PathExists(PathOf("VOTEVOTE.ASW")));
  // Uses the same context as the refused records, so it also shows that they did not mark the name
  // as taken for this run.
  EXPECT_EQ(Resolve(ctx, 150, "VOTEVOTE").text, "kept");  // the length byte 8 reads it
}

// The first code for a base name settles it for the run: a file that appears later
// is left for the next run, and the MISC directory is not searched again.
TEST_F(AnswerFileTest, EachBaseNameIsTakenOncePerRun) {
  // No file exists yet, but the empty answer already settles the name. The later lower-case vote
  // counts as the same name, so the new file is neither read nor deleted.
  EXPECT_EQ(Resolve(ctx, 150, "VOTE").text, "");
  WriteFileText(PathOf("vote.asw"), "Later\r\n");
  EXPECT_EQ(Resolve(ctx, 150, "vote").text, "");
  EXPECT_TRUE(PathExists(PathOf("vote.asw")));
  // The names already taken belong to the context, so a new one reads the file that the first run
  // left behind.
  RunContext next{console};
  ChangeLoadedBoard(next, [&](LoadedBoard& b) { b.MiscDirectory = ctx.MiscDirectory; });
  EXPECT_EQ(Resolve(next, 150, "VOTE").text, "Later");
}

// A MISC directory string with a NUL byte in it must not reach the file named before
// the NUL: nothing is read or deleted.
TEST_F(AnswerFileTest, DirectoryWithNulByteNamesNoFile) {
  WriteFileText(PathOf("KEEP.DAT"), "kept\r\n");
  for (const std::string& name : {std::string("KEEP.DAT"), std::string("keep.dat")}) {
    ChangeLoadedBoard(ctx, [&](LoadedBoard& b) {
      // A path handed over as a C string would end at this NUL and name KEEP.DAT itself. The
      // count-and-character constructor is needed because appending the literal "\0" would add
      // nothing.
      b.MiscDirectory = PathOf(name) + std::string(1, '\0');
    });
    Resolved r = Resolve(ctx, 150, "VOTE");
    EXPECT_EQ(r.kind, KindFile);
    EXPECT_EQ(r.text, "") << name;
    EXPECT_TRUE(PathExists(PathOf("KEEP.DAT"))) << name;
  }
}

}  // namespace
}  // namespace vext::test
