// Items on boards of every generation: a spot check across every range, with each
// board built from the host's own layouts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level_record.h"
#include "tests/support/host_board.h"
#include "tool/loading.h"
#include "tool/resolve.h"

namespace vext {
namespace {

using test::Gen;
using test::HostBoard;
using test::PutInt;
using test::PutStr;
using test::Rec;

// Both fields are compared for each item, so the one left at its default is a check too: a text
// item must give the number 0, and a number item the empty text.
struct Expect {
  int item;
  std::string text;  // for text items
  std::int32_t number = 0;
};

// The values every board below holds, each stored the generation's way.
void FillBoard(HostBoard& b) {
  // A negative offset in the layout means that the generation has no such field. It is then
  // skipped here, and Expected asks for an empty text in its place.
  const auto& u = b.user;
  const bool secs = u.datesAreSeconds;
  // Takes number 0, so that the user under test is number 1 and a reader that stays on the first
  // record is caught.
  b.AddUser("Sysop", "");
  // The handle is stored in mixed-up case on purpose: item 1 must give "John Smith", while item 2
  // gives the real name as stored.
  b.AddUser("jOHN smith", "John Q Smith", [&](Rec& r) {
    PutStr(r, u.city, "Salem, OR");
    if (u.callerId >= 0) PutStr(r, u.callerId, "555-1212");
    PutStr(r, u.phone, "503-555-0199");
    PutStr(r, u.uds3, "Amiga");
    PutStr(r, u.note, "Pays on time");
    if (u.menuIsNumber)
      r[u.startMenu] = 7;
    else
      PutStr(r, u.startMenu, "MAIN");
    if (u.subscription >= 0) r[u.subscription] = 'B';
    // Both forms stand for one day, and item 18 must give "04/15/71" for either.
    if (secs)
      PutInt(r, u.birthdate, 4, test::HostSeconds(1971, 4, 15));
    else
      PutStr(r, u.birthdate, "04/15/71");
    PutInt(r, u.credit, 4, 123456);
    // The counter's width varies between generations. 300 does not fit in one byte, so reading too
    // few bytes would show.
    PutInt(r, u.timesOn, u.timesOnWidth, 300);
    r[u.sl] = 77;
  });

  const auto& s = b.sys;
  if (s.menuDir >= 0) PutStr(b.system, s.menuDir, "C:\\RG\\MENU\\");
  if (s.startMenuIsNumber)
    b.system[s.startMenuAcs] = 4;
  else
    PutStr(b.system, s.startMenuAcs, "MAIN");
  PutStr(b.system, s.lastDate, "12/22/26");
  PutInt(b.system, s.chatBegin, 2, 1080);
  PutInt(b.system, s.minBaudToLogon, 4, 2400);
  PutInt(b.system, s.callerNumber, 4, 99999);
  PutInt(b.system, s.numberOfUsers, 2, 42);
  PutInt(b.system, s.totalUploads, 4, 777);
  PutStr(b.system, s.macros, "macro one");
  // Macros are strings of 101 bytes in a row, a length byte and 100 characters, so the tenth
  // starts 9 * 101 = 909 bytes after the first. Filling both ends checks the step between items
  // 546 and 555.
  PutStr(b.system, s.macros + 9 * 101, "macro ten");

  const auto& p = b.profile;
  auto profileC = [&](Rec& r) { PutStr(r, p.description, "Elite"); };
  auto profileB = [&](Rec& r) {
    PutStr(r, p.description, "Regular");
    r[p.newSL] = 50;
    PutInt(r, p.newCredits, 4, 500);
    PutInt(r, p.expiration, 2, 30);
    if (p.menuIsNumber)
      r[p.menu] = 3;
    else
      PutStr(r, p.menu, "NEWBIE");
  };
  // Out of letter order, where the file is searched by key.
  b.AddProfile('C', profileC).AddProfile('B', profileB);
}

// The same prompts in the two ways a host keeps them. Without a text path they sit at fixed
// offsets in one record; otherwise they are numbered entries of language files, where several
// items can share an entry.
void FillPrompts(HostBoard& b) {
  if (b.sys.textPath < 0) {
    PutStr(b.prompts, 0, "Anonymous");
    // Strings here take 81 bytes, so this is the third, at 2 * 81. The second, at 81, is left
    // empty, which is why item 75 is empty on these boards.
    PutStr(b.prompts, 162, "Note two");
    PutStr(b.prompts, 243, "Logon:");
    // A single character without a length byte, unlike its neighbours.
    b.prompts[324] = '*';
    PutStr(b.prompts, 4085, "Continue?");
    return;
  }
  // Entry 44 has two lines and item 129 must give the last one without its "@". Entry 181 spreads
  // its three lines over items 75, 76 and 77.
  b.WriteLanguage("RGLNG", {{0, {"Anonymous"}},
                            {1, {"*"}},
                            {44, {"|15Press a key", "Continue?@"}},
                            {181, {"Note one@", "Note two", "Logon:@"}}});
}

// One table serves all generations, and the conditions mark where they differ. Some rows are
// derived: item 8 is the 503 at the front of the phone number. Profile B answers from item 203 and
// C from 206, although C was added first.
std::vector<Expect> Expected(const HostBoard& b) {
  const bool g0 = b.gen == Gen::G0;
  const bool newer = b.sys.textPath >= 0;
  return {
      {1, "John Smith"},
      {2, "John Q Smith"},
      {4, "Salem, OR"},
      {5, g0 ? "" : "555-1212"},
      {8, "503"},
      {11, "Amiga"},
      {12, "Pays on time"},
      {13, b.user.menuIsNumber ? "7" : "MAIN"},
      {15, g0 ? "" : "B"},
      {18, "04/15/71"},
      {19, ""},
      {24, "", 123456},
      {30, "", 300},
      {44, "", 77},
      {74, "Anonymous"},
      {75, newer ? "Note one" : ""},
      {76, "Note two"},
      {77, "Logon:"},
      {78, "*"},
      {121, ""},
      {129, "Continue?"},
      {203, "Regular"},
      {205, b.profile.menuIsNumber ? "3" : "NEWBIE"},
      {206, "Elite"},
      {275, ""},
      {282, "", 50},
      {284, "", 500},
      {285, "", 30},
      {378, "", 0},
      {500, "C:\\RG\\DATA\\"},
      {502, newer ? "" : "C:\\RG\\MENU\\"},
      {513, std::string("Board ") + test::GenName(b.gen)},
      {543, b.sys.startMenuIsNumber ? "4" : "MAIN"},
      {545, "12/22/26"},
      {546, "macro one"},
      {555, "macro ten"},
      {556, "", 1080},
      {564, "", 2400},
      {590, "", 99999},
      {591, "", 42},
      {600, "", 777},
  };
}

class GenerationItemsTest : public ::testing::TestWithParam<Gen> {};

TEST_P(GenerationItemsTest, ItemsReadTheGenerationsFields) {
  HostBoard b(GetParam());
  FillBoard(b);
  FillPrompts(b);
  b.Write();

  Console console = Console::Capturing();
  RunContext ctx(console);
  LoadSetupAndHostData(ctx);
  // ReadCurrentUser loads the record that UserNum names, so the number has to be set before the
  // call, and the items are read after it.
  ctx.cmd.UserNum = 1;
  ReadCurrentUser(ctx);
  for (const Expect& e : Expected(b)) {
    EXPECT_EQ(TextItemValue(ctx, e.item), e.text) << "item " << e.item;
    EXPECT_EQ(NumberItemValue(ctx, e.item), e.number) << "item " << e.item;
  }

  // Shortfalls are measured on the generation's counters.
  ctx.level.Set(LevelRecord::AmountOfCredit, 200000);
  ctx.level.Set(LevelRecord::TimesOn, 1000);
  // 200000 - 123456 = 76544 credits short, and for item 67 below 1000 - 300 = 700 calls.
  EXPECT_EQ(NumberItemValue(ctx, 63), 76544);
  EXPECT_EQ(NumberItemValue(ctx, 67), 700);

  // The answer file lies in the MISC directory the generation's record names.
  test::WriteFileText(b.board.MiscDir() + "/VOTE.ASW", "first\r\nlast line\r\n");
  // The code names the answer file without its extension. The item resolves to the last line of
  // VOTE.ASW, and the kind returned says that the text came from a file.
  MciRecord code = test::MciEntry("VO", 150, "VOTE");
  std::string text;
  std::int32_t number = 0;
  EXPECT_EQ(ResolveItem(ctx, code, text, number), KindFile);
  EXPECT_EQ(text, "last line");
}

INSTANTIATE_TEST_SUITE_P(Generations, GenerationItemsTest,
                         ::testing::Values(Gen::G0, Gen::G1, Gen::G2, Gen::G2h, Gen::G4),
                         [](const auto& info) { return std::string(test::GenName(info.param)); });

}  // namespace
}  // namespace vext
