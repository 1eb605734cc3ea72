// Every command on boards of the Y2K generation and of today's: the bytes each one
// writes, and no other byte of USERS.DAT.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/level_record.h"
#include "tests/support/host_board.h"

namespace vext {
namespace {

using test::Bytes;
using test::GetInt;
using test::GetStr;
using test::Gen;
using test::HostBoard;
using test::PutInt;
using test::PutStr;
using test::Rec;

using Span = std::pair<int, int>;  // offset and width inside user 1's record

// One command with its expectations. Offsets differ between generations, so spans and check are
// functions that look them up in the board they are given: spans lists the only bytes of user 1
// that may differ after the run, check proves that the right values arrived there.
struct CommandCase {
  const char* name;
  std::vector<std::string> words;  // after "[Zed]"
  std::function<std::vector<Span>(const HostBoard&)> spans;
  std::function<void(const HostBoard&, const Rec& before, const Rec& after)> check;
};

// Every byte of every record set, so that a byte written in the wrong place shows.
void Noise(Rec& r, int seed) {
  // The cast keeps the low eight bits: seed 11 gives 11, 42, 73 and so on. As 31 is odd, the
  // pattern repeats only after 256 bytes, so neighbouring fields don't look alike.
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(i * 31 + seed);
}

// Zed is added second and so is user 1, the one that every case changes. Sysop and Amy lie on
// either side of him, so a write that strays over a record's edge lands in noise and is seen. In
// each callback Noise has to run first, or it would overwrite the named fields.
void BuildBoard(HostBoard& b) {
  const auto& u = b.user;
  b.AddUser("Sysop", "John Smith", [&](Rec& r) {
    Noise(r, 5);
    PutStr(r, u.handle, "Sysop");
    PutStr(r, u.realName, "John Smith");
  });
  b.AddUser("Zed", "Ann Lee", [&](Rec& r) {
    Noise(r, 11);
    PutStr(r, u.handle, "Zed");
    PutStr(r, u.realName, "Ann Lee");
    // The base for two results: R with 100 makes it 1100, and profile B's bonus of 25 makes it
    // 1025.
    PutInt(r, u.credit, 4, 1000);
    PutStr(r, u.city, "Old Town");
  });
  b.AddUser("Amy", "", [&](Rec& r) {
    Noise(r, 17);
    PutStr(r, u.handle, "Amy");
    // A zero length byte is the empty string. Without it the noise would be taken for a real name.
    r[u.realName] = 0;
  });
  const auto& p = b.profile;
  b.AddProfile('A', [&](Rec& r) { PutStr(r, p.description, "Other"); });
  b.AddProfile('B', [&](Rec& r) {
    Noise(r, 3);
    // Noise has just overwritten the key, so it is put back. A negative offset means that profiles
    // have no key in this generation and are found by position.
    if (p.key >= 0) r[p.key] = 'B';
    PutStr(r, p.description, "Regular");
    r[p.newSL] = 50;
    r[p.newDSL] = 40;
    r[p.addAr] = 0;   // AR flags copied
    r[p.addUser] = 1;  // flags added
    PutInt(r, p.creditBonus, p.creditBonusWidth, 25);
    // A decoy: 900 must not reach the field that check reads as 1025.
    PutInt(r, p.newCredits, 4, 900);
    if (p.menuIsNumber)
      r[p.menu] = 3;
    else
      PutStr(r, p.menu, "NEWBIE");
  });
}

// The fields that profile B may change. A text field's width counts its length byte, hence 9 for a
// menu name of up to eight characters, against a single byte where the menu is a number.
std::vector<Span> ValidationSpans(const HostBoard& b) {
  const auto& u = b.user;
  return {{u.sl, 1}, {u.dsl, 1},     {u.arFlags, 4},
          {u.userFlags, 3}, {u.credit, 4}, {u.startMenu, u.menuIsNumber ? 1 : 9}};
}

void CheckValidated(const HostBoard& b, const Rec& before, const Rec& after) {
  const auto& u = b.user;
  const auto& p = b.profile;
  EXPECT_EQ(after[u.sl], 50);
  EXPECT_EQ(after[u.dsl], 40);
  Rec profile = test::ReadFileBytes(b.board.DataDir() + "/VALIDATE.DAT");
  // One profile is skipped to reach B, the second one added. Profiles without a key lie inside the
  // system record from sys.profiles on; those with a key start at the beginning of VALIDATE.DAT.
  const std::size_t at = p.key < 0 ? b.sys.profiles + p.size : p.size;  // profile B
  const Rec& source = p.key < 0 ? b.system : profile;
  // The flags of the profile are noise, so they are compared with the stored bytes and not with
  // constants. These four replace the user's own, while the three below are merged, which must
  // keep each bit the user had.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[u.arFlags + i], source[at + p.arFlags + i]);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(after[u.userFlags + i], before[u.userFlags + i] | source[at + p.userFlags + i]);
  // The field of the credit bonus (file points on today's hosts), not the host's credits.
  EXPECT_EQ(GetInt(after, u.credit, 4), 1025);
  if (u.menuIsNumber)
    EXPECT_EQ(after[u.startMenu], 3);
  else
    EXPECT_EQ(GetStr(after, u.startMenu), "NEWBIE");
}

const std::vector<CommandCase> kCases = {
    {"R", {"R", "100"}, [](const HostBoard& b) { return std::vector<Span>{{b.user.credit, 4}}; },
     [](const HostBoard& b, const Rec&, const Rec& a) { EXPECT_EQ(GetInt(a, b.user.credit, 4), 1100); }},
    {"B", {"B", "7"}, [](const HostBoard& b) { return std::vector<Span>{{b.user.debit, 4}}; },
     [](const HostBoard& b, const Rec& before, const Rec& a) {
       // The debit starts as noise, so the result is measured from the value before the run.
       EXPECT_EQ(GetInt(a, b.user.debit, 4), GetInt(before, b.user.debit, 4) + 7);
     }},
    {"F", {"F", "2", "\"Amiga 1200\""},
     [](const HostBoard& b) { return std::vector<Span>{{b.user.uds2, 36}}; },
     [](const HostBoard& b, const Rec&, const Rec& a) { EXPECT_EQ(GetStr(a, b.user.uds2), "Amiga 1200"); }},
    {"N", {"N", "\"Pays on time\""},
     [](const HostBoard& b) { return std::vector<Span>{{b.user.note, 36}}; },
     [](const HostBoard& b, const Rec&, const Rec& a) { EXPECT_EQ(GetStr(a, b.user.note), "Pays on time"); }},
    {"S", {"S", "\"Salem, OR\""},
     [](const HostBoard& b) { return std::vector<Span>{{b.user.city, 31}}; },
     [](const HostBoard& b, const Rec&, const Rec& a) { EXPECT_EQ(GetStr(a, b.user.city), "Salem, OR"); }},
    {"W", {"W", "Hello"},
     [](const HostBoard& b) { return std::vector<Span>{{b.user.userFlags + 2, 1}}; },
     [](const HostBoard& b, const Rec&, const Rec& a) {
       // Third byte, bit 2: 2 * 8 + 2 = 18.
       EXPECT_EQ(a[b.user.userFlags + 2] & 0x04, 0x04);  // flag 18: a message waits
       const Bytes msg = b.board.FileIn(b.board.DataDir(), "SHORTMSG.DAT");
       // Exactly one record. The size is asserted because the number read below takes bytes 161
       // and 162, the last two of the 163.
       ASSERT_EQ(msg.size(), 163u);
       EXPECT_EQ(GetStr(msg, 0), "Hello");
       EXPECT_EQ(GetInt(msg, 161, 2), 1);
     }},
    {"D", {"D"}, [](const HostBoard& b) { return std::vector<Span>{{b.user.statusFlags, 1}}; },
     [](const HostBoard& b, const Rec& before, const Rec& a) {
       EXPECT_EQ(a[b.user.statusFlags], before[b.user.statusFlags] | 0x02);
       // The spans cover USERS.DAT alone, so the index is checked here. A user has one entry for
       // the handle and one for the real name, both in capitals, and both must be marked while
       // Sysop's stays clear.
       for (const char* name : {"ZED", "ANN LEE"}) {
         const int at = b.board.IndexPositionOf(name);
         ASSERT_GE(at, 0);
         EXPECT_EQ(b.board.ReadIndex()[at].bytes[44], 1) << name;
       }
       EXPECT_EQ(b.board.ReadIndex()[b.board.IndexPositionOf("SYSOP")].bytes[44], 0);
     }},
    {"V", {"V", "b"}, ValidationSpans, CheckValidated},
    {"C", {"C", "1", "Boston"},
     [](const HostBoard& b) {
       // C validates through the level's action and also stores the city, so its spans are those
       // of V and one more.
       std::vector<Span> spans = ValidationSpans(b);
       spans.push_back({b.user.city, 31});
       return spans;
     },
     [](const HostBoard& b, const Rec& before, const Rec& a) {
       CheckValidated(b, before, a);
       EXPECT_EQ(GetStr(a, b.user.city), "Boston");
     }},
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failure would print the struct
// as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Zed has exactly the 1000 credits asked for, so C also shows that an equal amount is enough.
LevelRecord MetLevel() {
  LevelRecord level;
  DefaultLevelRecord(level);
  level.Set(LevelRecord::AmountOfCredit, 1000);
  level.Set(LevelRecord::ActionTaken, 2);  // profile B
  return level;
}

class GenerationCommandTest
    : public ::testing::TestWithParam<std::tuple<Gen, CommandCase>> {};

TEST_P(GenerationCommandTest, WritesOnlyItsFields) {
  const auto& [gen, c] = GetParam();
  HostBoard b(gen);
  BuildBoard(b);
  b.board.AddLevel(MetLevel());
  b.Write();
  const Bytes before = b.UsersFile();
  const Rec zedBefore = b.ReadUser(1);

  std::vector<std::string> words{"[Zed]"};
  words.insert(words.end(), c.words.begin(), c.words.end());
  ASSERT_EQ(b.Run(words), 0) << b.board.Output();

  const Bytes after = b.UsersFile();
  // The loop indexes both files by the new size, so a difference in length has to end the test
  // here.
  ASSERT_EQ(after.size(), before.size());
  // Spans count from the start of a record. With 562-byte records, a span at offset 20 of width 4
  // covers bytes 582 to 585 of the file.
  const std::size_t first = b.user.size;  // user 1
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    bool named = false;
    for (auto [offset, width] : c.spans(b))
      named = named || (i >= first + offset && i < first + offset + width);
    EXPECT_TRUE(named) << "byte " << i << " (user " << i / b.user.size << ", offset "
                       << i % b.user.size << ") changed";
  }
  // A command that wrote nothing would pass the loop above; this is what shows that it did its
  // work.
  c.check(b, zedBefore, b.ReadUser(1));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GenerationCommandTest,
    ::testing::Combine(::testing::Values(Gen::G1, Gen::G4), ::testing::ValuesIn(kCases)),
    [](const auto& info) {
      return std::string(test::GenName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace vext
