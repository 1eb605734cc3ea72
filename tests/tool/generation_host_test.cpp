// What differs between host generations beyond the fields: refusing an unknown
// format, profiles found by key, the node file's re-read flag, language files, and
// files that are missing or cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/language_prompts.h"
#include "core/level_record.h"
#include "tests/support/host_board.h"
#include "tool/loading.h"
#include "tool/resolve.h"

namespace vext {
namespace {

using test::Bytes;
using test::GetInt;
using test::Gen;
using test::HostBoard;
using test::PutInt;
using test::PutStr;
using test::Rec;

// Zed becomes user 1 with 10 credits, the number that later sums start from: R with 5 leaves 15.
void TwoUsers(HostBoard& b) {
  b.AddUser("Sysop", "John Smith");
  b.AddUser("Zed", "Ann Lee", [&](Rec& r) { PutInt(r, b.user.credit, 4, 10); });
}

TEST(GenerationHost, UnknownFormatIsRefusedBeforeAnyWrite) {
  // The size alone has to match exactly: 9472 is refused although it is just one byte more than
  // the 9471 of a pre-2000 record.
  for (std::size_t size : {9472u, 9474u, 11000u, 11393u, 11472u, 11474u, 11475u, 20000u}) {
    HostBoard b(Gen::G4);
    TwoUsers(b);
    b.system.resize(size);
    b.Write();
    // Taken after Write, so that it holds the resized record and any later difference comes from
    // the command.
    const auto before = b.board.Snapshot();
    EXPECT_EQ(b.Run({"[Zed]", "R", "10"}), 10) << size;
    EXPECT_EQ(b.board.OutputLines().back(),
              "C:\\RG\\RENEGADE.DAT has an unknown format (" + std::to_string(size) + " bytes)...");
    EXPECT_EQ(b.board.Snapshot(), before) << size;
  }
}

TEST(GenerationHost, UncertainUserRecordsAreRefused) {
  // A pre-2000 system record whose USERS.DAT fits both record sizes and whose
  // records look like neither.
  HostBoard b(Gen::G0);
  b.Write();
  // 802304 is 1567 * 512, so the length is no help in choosing a record size, and bytes of 0xFF
  // make no plausible user in either layout. It has to follow Write, which lays down the board's
  // own files.
  test::WriteFileBytes(b.board.DataDir() + "/USERS.DAT", Bytes(802304, 0xFF));
  const auto before = b.board.Snapshot();
  EXPECT_EQ(b.Run({"[Sysop]", "R", "10"}), 10);
  EXPECT_EQ(b.board.OutputLines().back(),
            "C:\\RG\\RENEGADE.DAT has an unknown format (9471 bytes)...");
  EXPECT_EQ(b.board.Snapshot(), before);
}

TEST(GenerationHost, PreY2kSystemRecordWithY2kUsers) {
  HostBoard b(Gen::G1);  // 512-byte users
  // The system record now has the old length while the users keep 512 bytes each. The user layout
  // must therefore be worked out from USERS.DAT itself; with the wrong record size Zed would not
  // be found, or his credits would not read 10 + 5 = 15.
  b.system.resize(9471);
  TwoUsers(b);
  b.Write();
  ASSERT_EQ(b.Run({"[Zed]", "R", "5", "NONVERBOSE"}), 0) << b.board.Output();
  EXPECT_EQ(GetInt(b.ReadUser(1), b.user.credit, 4), 15);
}

// The cases share one set of profiles and differ in the letter asked for and in what arrange does
// to the file. An empty arrange leaves it as written.
struct ProfileCase {
  const char* name;
  std::function<void(HostBoard&)> arrange;  // after Write()
  std::string letter;
  int code;
  int newSL;  // when validated
};

TEST(GenerationHost, ProfilesAreFoundByKey) {
  // Each profile carries its own newSL, so the value that ends up in the user tells which of them
  // was applied.
  auto profile = [](HostBoard& b, char key, int sl) {
    b.AddProfile(key, [&b, sl](Rec& r) { r[b.profile.newSL] = static_cast<std::uint8_t>(sl); });
  };
  const std::string validate = "/VALIDATE.DAT";
  const ProfileCase cases[] = {
      {"KeyAnywhereInTheFile", {}, "C", 0, 30},
      {"LowerCaseLetter", {}, "c", 0, 30},
      {"FirstOfTwoWithOneKey", {}, "B", 0, 20},
      {"LetterWithoutProfile", {}, "Q", 1, 0},
      {"NotALetter", {}, "!", 1, 0},
      {"MissingFile",
       [&](HostBoard& b) { std::remove((b.board.DataDir() + validate).c_str()); }, "C", 1, 0},
      {"EmptyFile", [&](HostBoard& b) { test::WriteFileBytes(b.board.DataDir() + validate, {}); },
       "C", 1, 0},
      {"PartialRecordIgnored",
       [&](HostBoard& b) {
         // The tail is 100 bytes of a record, with a key in its first byte. A search that went by
         // the bytes left and not by whole records would find Z there.
         Bytes file = test::ReadFileBytes(b.board.DataDir() + validate);
         Rec tail(100, 0);
         tail[0] = 'Z';  // a key in a record that is not whole
         file.insert(file.end(), tail.begin(), tail.end());
         test::WriteFileBytes(b.board.DataDir() + validate, file);
       },
       "Z", 1, 0},
  };
  for (const ProfileCase& c : cases) {
    HostBoard b(Gen::G4);
    TwoUsers(b);
    // The order in the file is B, C, B, which no search by the letter's place in the alphabet
    // survives: C would be the third record and give 99 instead of 30, and B the second, giving 30
    // instead of 20. The second B shows that the first match wins.
    profile(b, 'B', 20);
    profile(b, 'C', 30);
    profile(b, 'B', 99);
    b.Write();
    // Calling an empty std::function throws, so it is tested first.
    if (c.arrange) c.arrange(b);
    const Bytes before = b.UsersFile();
    EXPECT_EQ(b.Run({"[Zed]", "V", c.letter}), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(b.ReadUser(1)[b.user.sl], c.newSL) << c.name;
    } else {
      EXPECT_EQ(b.board.OutputLines().back(), "Invalid parameters...") << c.name;
      // A refused letter must leave the users as they were, byte for byte.
      EXPECT_EQ(b.UsersFile(), before) << c.name;
    }
  }
}

// MULTNODE.DAT of today's host: 228-byte nodes, the user's number at 0, the status
// byte at 128 (bit 0 active, bit 2 "re-read your user").
Rec Node(int user, std::uint8_t status) {
  // The filler makes a write to any other byte of the node visible when whole files are compared.
  Rec n(228, 0x5A);
  PutInt(n, 0, 2, user);
  n[128] = status;
  return n;
}

// Nodes lie end to end without a header, so the status byte of node k, counted from 0, is at k *
// 228 + 128.
Bytes NodeFile(const std::vector<Rec>& nodes) {
  Bytes out;
  for (const Rec& n : nodes) out.insert(out.end(), n.begin(), n.end());
  return out;
}

// Compared with whole output lines, so it has to follow the tool's wording exactly. If the two
// drift apart, the tests that expect no warning would still pass.
const char kUndoLine[] =
    " - The BBS undoes this if he is on line; multinode (one node is enough) stops it";

TEST(GenerationHost, NodeOfTheChangedUserIsToldToReread) {
  HostBoard b(Gen::G4);
  TwoUsers(b);
  // With the switch off the tool warns and marks nothing, as the next test shows.
  b.system[b.sys.multiNode] = 1;
  b.Write();
  // Only the first and the last have both user 1 and the active bit. The second belongs to another
  // user, and the third names user 1 but has bit 0 clear.
  const std::vector<Rec> nodes = {Node(1, 0x03), Node(0, 0x03), Node(1, 0x02), Node(1, 0x01)};
  const std::string file = b.board.DataDir() + "/MULTNODE.DAT";
  Bytes withTail = NodeFile(nodes);
  withTail.resize(withTail.size() + 50, 0x01);  // a partial record is left alone
  test::WriteFileBytes(file, withTail);

  ASSERT_EQ(b.Run({"[Zed]", "R", "5"}), 0);
  Bytes expected = withTail;
  // 0x03 becomes 0x07, and the last node's 0x01 becomes 0x05: the bit is added and the others
  // stay. Comparing the whole file also covers the nodes and the tail that must not change.
  expected[128] |= 0x04;
  expected[3 * 228 + 128] |= 0x04;
  EXPECT_EQ(test::ReadFileBytes(file), expected);
  for (const std::string& line : b.board.OutputLines()) EXPECT_NE(line, kUndoLine);
}

// The host's multinode switch decides: off, the node file is never read by the host
// and the change is undone at logoff; on, the node that has the user is marked.
TEST(GenerationHost, MultinodeSwitchDecidesBetweenMarkAndWarning) {
  struct Case {
    const char* name;
    Gen gen;
    int switchAt;     // offset set to switchByte (-1: none)
    std::uint8_t switchByte;
    bool nodeFile;
    bool userOnLine;  // node 2 has user 1, active
    int lines;        // of the warning, for one C run that writes twice
    bool marked;
  };
  // The rows fall into three outcomes. Switch off: one warning and no mark. Switch on: no warning,
  // and a mark if an active node has the user. No switch in the generation: neither. A byte of 2
  // counts as on, and G2h keeps its switch two bytes further on, so a 1 at 1798 leaves it off
  // there.
  const Case cases[] = {
      {"G4Off", Gen::G4, 1798, 0, true, true, 1, false},
      {"G4OffNoNodeFile", Gen::G4, 1798, 0, false, false, 1, false},
      {"G2On", Gen::G2, 1798, 1, true, true, 0, true},
      {"G4OnByteTwoIsOn", Gen::G4, 1798, 2, true, true, 0, true},
      {"G4OnUserOnNoNode", Gen::G4, 1798, 1, true, false, 0, false},
      {"G4OnNoNodeFile", Gen::G4, 1798, 1, false, false, 0, false},
      {"G2hOnAt1800", Gen::G2h, 1800, 1, true, true, 0, true},
      {"G2hByte1798IsNotTheSwitch", Gen::G2h, 1798, 1, true, true, 1, false},
      {"G1", Gen::G1, -1, 0, true, true, 0, false},
      {"G0", Gen::G0, -1, 0, true, true, 0, false},
  };
  for (const Case& c : cases) {
    HostBoard b(c.gen);
    TwoUsers(b);
    // Set by raw offset and not through b.sys, so that a case can also fill a byte that is not the
    // switch.
    if (c.switchAt >= 0) b.system[c.switchAt] = c.switchByte;
    b.AddProfile('A', [&](Rec& r) { r[b.profile.newSL] = 5; });
    LevelRecord level;
    DefaultLevelRecord(level);
    // Action 1 applies profile A. Together with the city this makes C write the user twice, and
    // the warning must still come no more than once.
    level.Set(LevelRecord::ActionTaken, 1);
    b.board.AddLevel(level);
    b.Write();
    const std::string file = b.board.DataDir() + "/MULTNODE.DAT";
    const Bytes nodes = NodeFile({Node(0, 0x03), Node(1, c.userOnLine ? 0x03 : 0x00)});
    if (c.nodeFile) test::WriteFileBytes(file, nodes);
    ASSERT_EQ(b.Run({"[Zed]", "C", "1", "Boston"}), 0) << b.board.Output();
    int count = 0;
    for (const std::string& line : b.board.OutputLines()) count += line == kUndoLine;
    EXPECT_EQ(count, c.lines) << c.name;
    if (c.nodeFile) {
      Bytes expected = nodes;
      // The user is on the second node, so its status byte is at 228 + 128 = 356.
      if (c.marked) expected[228 + 128] |= 0x04;
      EXPECT_EQ(test::ReadFileBytes(file), expected) << c.name;
    } else {
      // Marking must not create a node file that was not there.
      EXPECT_FALSE(test::PathExists(file)) << c.name;
    }
    // NONVERBOSE silences the warning too. This run comes after the file was compared, because it
    // may mark the node itself.
    ASSERT_EQ(b.Run({"[Zed]", "R", "1", "NONVERBOSE"}), 0);
    EXPECT_EQ(b.board.LinesAfterBanner(), std::vector<std::string>{});
  }
}

// The node file and the language files that today's host reads at every menu are
// data files too: no screen of P may overwrite them, by any spelling.
TEST(GenerationHost, NodeAndLanguageFilesAreRefusedAsOutput) {
  HostBoard b(Gen::G2);
  TwoUsers(b);
  b.WriteLanguage("RGLNG", {{0, {"Anon"}}});
  b.WriteLanguage("RGMAIN", {{1, {"Handle:"}}});
  b.Write();
  const std::string node = b.board.DataDir() + "/MULTNODE.DAT";
  test::WriteFileBytes(node, NodeFile({Node(1, 0x01)}));
  test::WriteFileText(b.board.AddonDir() + "/IN.TXT", "screen");
  // The spellings mix a DOS path with host paths, and lower case with upper, since DOS names
  // ignore case. Both files of a language pair are covered, the PR one and the TX one.
  for (const std::string& output :
       {test::Board::DosDataDir() + "multnode.dat", b.TextDir() + "/rglngtx.dat",
        b.TextDir() + "/RGLNGPR.DAT", b.TextDir() + "/RGMainTX.DAT"}) {
    const auto before = b.board.Snapshot();
    // A refused output still exits with 0, so only the last line and the unchanged snapshot show
    // that nothing was written.
    EXPECT_EQ(b.Run({"[Zed]", "P", "IN.TXT", output}), 0) << output;
    EXPECT_EQ(b.board.OutputLines().back(), output + " is a data file of the BBS...");
    EXPECT_EQ(b.board.Snapshot(), before) << output;
  }
}

// Dates kept as seconds meet a level's date as their "MM/DD/YY" texts do on G0.
TEST(GenerationHost, LevelDatesCompareAsTheHostsTexts) {
  struct Case {
    std::int32_t lastOn;
    const char* required;
    bool met;
  };
  const std::int32_t may95 = test::HostSeconds(1995, 5, 1);
  // A level is met when the last-on text does not sort after the required one, and equal texts
  // meet it. "01/02/26" sorts before "12/31/99" by its first character, and the empty text sorts
  // before everything.
  const Case cases[] = {
      {may95, "06/01/95", true}, {may95, "05/01/95", true}, {may95, "04/30/95", false},
      {0, "04/30/95", true},  // never: the empty text
      {test::HostSeconds(2026, 1, 2), "12/31/99", true},  // "01/02/26": texts, not years
  };
  for (const Case& c : cases) {
    HostBoard b(Gen::G4);
    b.AddUser("Zed", "", [&](Rec& r) { PutInt(r, b.user.lastOn, 4, c.lastOn); });
    LevelRecord level;
    DefaultLevelRecord(level);
    level.Set(LevelRecord::LastOnDate, c.required);
    b.board.AddLevel(level);
    b.Write();
    ASSERT_EQ(b.Run({"[Zed]", "C", "1"}), 0) << b.board.Output();
    // C exits with 0 whether the level is met or not, so the printed line is what tells the
    // outcomes apart.
    const std::string line = c.met ? " - Minimum requirements met" : " - Minimum requirements NOT met";
    const auto lines = b.board.OutputLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << c.required;
  }
}

TEST(GenerationHost, TodaysBoardNeedsNoStringDatNorLanguageFiles) {
  HostBoard b(Gen::G4);
  TwoUsers(b);
  b.Write();
  // The premise of the test: if the helper wrote this file, the run below would prove nothing
  // about doing without it.
  ASSERT_FALSE(test::PathExists(b.board.DataDir() + "/STRING.DAT"));
  b.board.AddMci("PR", 79).AddMci("CR", 24);
  b.board.Write();
  b.Write();
  test::WriteFileText(b.board.AddonDir() + "/IN.TXT", "[&PR][&CR]");
  ASSERT_EQ(b.Run({"[Zed]", "P", "IN.TXT", "OUT.TXT", "NONVERBOSE"}), 0) << b.board.Output();
  // Item 79 is a prompt and comes out empty when no file supplies it, while item 24 still gives
  // Zed's 10 credits. A missing prompt costs its own text and not the screen.
  EXPECT_EQ(test::ReadFileText(b.board.AddonDir() + "/OUT.TXT"), "[][10]");
}

TEST(GenerationHost, UsersFileCutShortReadsOnlyWholeRecords) {
  HostBoard b(Gen::G4);
  TwoUsers(b);
  b.Write();
  Bytes users = b.UsersFile();
  // One whole record of 562 bytes and 300 bytes of Zed's. Zed counts as absent and the run ends
  // with 100, while Sysop in front of the cut can still be changed. That second run writes, so it
  // has to come after the snapshot is compared.
  users.resize(562 + 300);
  test::WriteFileBytes(b.board.DataDir() + "/USERS.DAT", users);
  const auto before = b.board.Snapshot();
  EXPECT_EQ(b.Run({"[Zed]", "R", "10"}), 100);
  EXPECT_EQ(b.board.Snapshot(), before);
  EXPECT_EQ(b.Run({"[Sysop]", "R", "10", "NONVERBOSE"}), 0);
}

// The 1.19 host's five pairs of language files: logon strings in RGMAIN, notices
// in RGNOTE, each numbered from 0.
TEST(GenerationHost, SplitLanguageFilesOfTheFirstNewHost) {
  HostBoard b(Gen::G2);
  TwoUsers(b);
  // One item can come from one line of an entry: RGMAIN 1 gives its first line to item 75 and its
  // last to item 77. Elsewhere the files interleave, as with items 88 and 89, which come from
  // RGLNG 9 and RGMAIN 10. Item 119 has no entry here and stays empty.
  b.WriteLanguage("RGLNG", {{0, {"Anon"}}, {9, {"Scan done"}}, {44, {"More?"}}});
  b.WriteLanguage("RGMAIN", {{1, {"Welcome", "Handle:"}}, {3, {"Password:"}}, {10, {"NUP:"}}});
  b.WriteLanguage("RGNOTE", {{8, {"Not found"}}, {9, {"Incorrect"}}});
  b.Write();
  Console console = Console::Capturing();
  RunContext ctx(console);
  LoadSetupAndHostData(ctx);
  const std::pair<int, const char*> cases[] = {
      {74, "Anon"},     {75, "Welcome"}, {77, "Handle:"},  {79, "Password:"}, {88, "Scan done"},
      {89, "NUP:"},     {97, "Not found"}, {110, "Incorrect"}, {129, "More?"}, {119, ""},
  };
  for (auto [item, text] : cases) EXPECT_EQ(TextItemValue(ctx, item), text) << item;
}

TEST(LanguageFiles, DamagedEntriesGiveNoString) {
  // Index entries: position (from 1) and total length; text: short strings.
  auto entry = [](std::int32_t pos, std::int32_t total) {
    // Eight bytes, the position and then the total, each a four-byte integer.
    Rec r(8, 0);
    PutInt(r, 0, 4, pos);
    PutInt(r, 4, 4, total);
    return std::string(r.begin(), r.end());
  };
  // Two strings, each after its length byte: 1 + 3 + 1 + 4 = 9 bytes. Counted from 1, "one" starts
  // at position 1 and "two@" at 5.
  const std::string text = std::string("\x03" "one" "\x04" "two@", 9);
  struct Case {
    const char* name;
    std::string index;
    int n;
    std::optional<std::vector<std::string>> lines;
  };
  // A total spans all lines with their length bytes, so 9 takes in both strings and 4 only the
  // first. An entry that reaches past the text gives nothing at all and not the part that fits:
  // position 5 with a total of 30 would end at byte 34 of 9.
  const Case cases[] = {
      {"OneLine", entry(1, 4), 0, std::vector<std::string>{"one"}},
      {"TwoLines", entry(1, 9), 0, std::vector<std::string>{"one", "two@"}},
      {"TotalZeroReadsOneLine", entry(5, 0), 0, std::vector<std::string>{"two@"}},
      {"NeverWritten", entry(0, 0), 0, std::nullopt},
      {"NegativePosition", entry(-4, 4), 0, std::nullopt},
      {"NegativeTotal", entry(1, -1), 0, std::nullopt},
      {"PositionPastTheEnd", entry(10, 4), 0, std::nullopt},
      {"LinesPastTheEnd", entry(5, 30), 0, std::nullopt},
      {"NumberPastTheIndex", entry(1, 4), 1, std::nullopt},
      {"IndexCutShort", entry(1, 4).substr(0, 6), 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LanguageStringLines(c.index, text, c.n), c.lines) << c.name;
  // The value of an entry is its last line without the closing "@"; the reader above keeps that
  // character.
  EXPECT_EQ(LanguageValue({"one", "two@"}), "two");
}

TEST(LanguageFiles, MissingOrCorruptFilesGiveEmptyTexts) {
  test::TempDir dir;
  // The slash matters, because file names are appended to the directory as they are.
  const std::string d = dir.path() + "/";
  for (const PromptTexts& t : {ReadLanguagePrompts(d), ReadLanguagePrompts(d + "NOWHERE/")})
    for (const std::string& s : t) EXPECT_EQ(s, "");
  // Every position and total reads as -1, which is refused before the text file matters.
  test::WriteFileBytes(d + "RGLNGPR.DAT", Bytes(2000, 0xFF));
  test::WriteFileBytes(d + "RGLNGTX.DAT", Bytes(10, 0xFF));
  for (const std::string& s : ReadLanguagePrompts(d)) EXPECT_EQ(s, "");
}

}  // namespace
}  // namespace vext
