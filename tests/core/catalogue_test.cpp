/*
 * Checks the mapping from item numbers to padded names and value kinds. A table of spot checks
 * pins the edges of the number ranges, a sweep then compares name and kind for consistency over a
 * wider span, and a last test covers item 150, whose name is built from a record. The tests share
 * the padding helper, because names come back filled with spaces to a fixed width.
 */
#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace vext {
namespace {

// The text must not be longer than kItemNameWidth: the subtraction is unsigned and would wrap to a
// huge count.
std::string Padded(const std::string& s) { return s + std::string(kItemNameWidth - s.size(), ' '); }

// The leading '!' matters: the sweep below takes it as the sign of an item without a name.
const std::string kOut = "!<value out of range>";

struct Spot {
  int item;
  std::string name;
  ItemKind kind;
};

TEST(Catalogue, SpotChecksAcrossEveryRange) {

  // Rows sit on both sides of a range's edge, such as 45 and 46 or 381 and 382. The "Val" texts
  // run three to a letter from 200, so Z, letter 25 counting from 0, starts at 200 + 3 * 25 = 275.
  // The "Val" numbers run four to a letter from 278, so Z ends at 278 + 4 * 25 + 3 = 381. The last
  // rows try a negative item and both ends of the 16-bit range.
  const Spot spots[] = {
      {0, "!<not assigned>", KindNone},
      {1, "User: Handle", KindText},
      {2, "User: Real Name", KindText},
      {14, "User: Gender", KindText},
      {20, "User: Last On Date", KindText},
      {21, "User: Total Time On", KindNumber},
      {36, "User: # kBytes Dwnlded Today", KindNumber},
      {45, "User: DL Security Level", KindNumber},
      {46, kOut, KindNone},
      {50, kOut, KindText},  // bound by number only
      {54, kOut, KindText},
      {55, kOut, KindNone},
      {59, kOut, KindNone},
      {60, "Level: Total Time Difference", KindNumber},
      {63, "Level: Credit Differece", KindNumber},
      {68, "Level: Msg Posts Difference", KindNumber},
      {69, kOut, KindNone},
      {73, kOut, KindNone},
      {74, "Str: \"[Anonymous]\"", KindText},
      {78, "Str: \"Echo char for PWs\"", KindText},
      {85, "Str: \"Enter Message\" line #1", KindText},
      {95, "Str: \">>><*><<<\"", KindText},
      {118, "Str: \")[ Newscan All ](\"", KindText},
      {129, "Str: \"Continue?\"", KindText},
      {130, kOut, KindNone},
      {149, kOut, KindNone},
      {151, kOut, KindNone},
      {199, kOut, KindNone},
      {200, "Val A: Description", KindText},
      {201, "Val A: Level to Expire to", KindText},
      {202, "Val A: User Start Menu", KindText},
      {203, "Val B: Description", KindText},
      {275, "Val Z: Description", KindText},
      {277, "Val Z: User Start Menu", KindText},
      {278, "Val A: New SL", KindNumber},
      {279, "Val A: New DSL", KindNumber},
      {280, "Val A: New Credits", KindNumber},
      {281, "Val A: Expiration Date", KindNumber},
      {282, "Val B: New SL", KindNumber},
      {381, "Val Z: Expiration Date", KindNumber},
      {382, kOut, KindNone},
      {400, kOut, KindNone},
      {401, "Param: Cmdline Parameter 1", KindParameter},
      {410, "Param: Cmdline Parameter 10", KindParameter},
      {411, kOut, KindNone},
      {499, kOut, KindNone},
      {500, "RG: DATA Directory", KindText},
      {510, "RG: Netmail Directory", KindText},
      {515, "RG: SysOp's Name", KindText},
      {545, "ACS: Last System Date", KindText},
      {546, "RG: Sysop Macro 1", KindText},
      {555, "RG: Sysop Macro 10", KindText},
      {556, "RG: SysOp Chat Begin Time", KindNumber},
      {577, "RG: Days to Keep SYSOP##.LOG", KindNumber},
      {589, "RG: Logon \"Free\" Time", KindNumber},
      {600, "RG: Total Number of ULs", KindNumber},
      {601, kOut, KindNone},
      {-1, kOut, KindNone},
      {32767, kOut, KindNone},
      {-32768, kOut, KindNone},
  };
  for (const Spot& s : spots) {
    SCOPED_TRACE(s.item);
    EXPECT_EQ(ItemName(s.item), Padded(s.name));
    EXPECT_EQ(KindOfItem(s.item), s.kind);
  }
}

// Every name is 28 characters, and a name marks "no value" exactly where the kind
// says so (items 50-54 have a value but no name).
TEST(Catalogue, NamesAgreeWithKinds) {
  for (int item = -40; item <= 700; ++item) {
    // Item 150 takes its name from a record and has its own test below.
    if (item == 150) continue;
    SCOPED_TRACE(item);
    std::string name = ItemName(item);
    ASSERT_EQ(name.size(), static_cast<std::size_t>(kItemNameWidth));
    bool unnamed = (KindOfItem(item) == KindNone) || (item >= 50 && item <= 54);
    EXPECT_EQ(name[0] == '!', unnamed);
  }
}

TEST(Catalogue, AnswerFileItemIsNamedFromItsRecord) {
  EXPECT_EQ(KindOfItem(150), KindFile);

  MciRecord vote;
  vote.Set(MciRecord::FileBaseName, "VOTE");
  EXPECT_EQ(ItemName(150, vote), Padded("VOTE.ASW"));
  // Without a record the base name counts as empty, which leaves just the extension.
  EXPECT_EQ(ItemName(150), Padded(".ASW"));
  // Another item ignores the record's base name.
  EXPECT_EQ(ItemName(1, vote), Padded("User: Handle"));

  // Garbage bytes and a length byte beyond the field are just text, cut to 8.
  MciRecord garbage;
  // This also sets the length byte to 255, far more than the 8 characters that may be used.
  for (auto& b : garbage.bytes) b = 0xFF;
  // The explicit length 7 keeps the embedded zero byte, where a plain C string would end. With the
  // "X" this makes exactly 8 bytes.
  const std::string raw = std::string("..\\/:\0\xFF", 7) + "X";
  for (std::size_t i = 0; i < raw.size(); ++i)
    garbage.bytes[MciRecord::FileBaseName.offset + 1 + i] = static_cast<std::uint8_t>(raw[i]);
  EXPECT_EQ(ItemName(150, garbage), Padded(raw + ".ASW"));
}

}  // namespace
}  // namespace vext
