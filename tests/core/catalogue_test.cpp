#include "core/catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace vext {
namespace {

std::string Padded(const std::string& s) { return s + std::string(kItemNameWidth - s.size(), ' '); }

const std::string kOut = "!<value out of range>";

struct Spot {
  int item;
  std::string name;
  CatalogueKind kind;
};

TEST(Catalogue, SpotChecksAcrossEveryRange) {
  using K = CatalogueKind;
  const Spot spots[] = {
      {0, "!<not assigned>", K::Unassigned},
      {1, "User: Handle", K::Text},
      {2, "User: Real Name", K::Text},
      {14, "User: Gender", K::Text},
      {20, "User: Last On Date", K::Text},
      {21, "User: Total Time On", K::Number},
      {36, "User: # kBytes Dwnlded Today", K::Number},
      {45, "User: DL Security Level", K::Number},
      {46, kOut, K::Unassigned},
      {50, kOut, K::Text},  // bound by number only
      {54, kOut, K::Text},
      {55, kOut, K::Unassigned},
      {59, kOut, K::Unassigned},
      {60, "Level: Total Time Difference", K::Number},
      {63, "Level: Credit Differece", K::Number},
      {68, "Level: Msg Posts Difference", K::Number},
      {69, kOut, K::Unassigned},
      {73, kOut, K::Unassigned},
      {74, "Str: \"[Anonymous]\"", K::Text},
      {78, "Str: \"Echo char for PWs\"", K::Text},
      {85, "Str: \"Enter Message\" line #1", K::Text},
      {95, "Str: \">>><*><<<\"", K::Text},
      {118, "Str: \")[ Newscan All ](\"", K::Text},
      {129, "Str: \"Continue?\"", K::Text},
      {130, kOut, K::Unassigned},
      {149, kOut, K::Unassigned},
      {151, kOut, K::Unassigned},
      {199, kOut, K::Unassigned},
      {200, "Val A: Description", K::Text},
      {201, "Val A: Level to Expire to", K::Text},
      {202, "Val A: User Start Menu", K::Text},
      {203, "Val B: Description", K::Text},
      {275, "Val Z: Description", K::Text},
      {277, "Val Z: User Start Menu", K::Text},
      {278, "Val A: New SL", K::Number},
      {279, "Val A: New DSL", K::Number},
      {280, "Val A: New Credits", K::Number},
      {281, "Val A: Expiration Date", K::Number},
      {282, "Val B: New SL", K::Number},
      {381, "Val Z: Expiration Date", K::Number},
      {382, kOut, K::Unassigned},
      {400, kOut, K::Unassigned},
      {401, "Param: Cmdline Parameter 1", K::Parameter},
      {410, "Param: Cmdline Parameter 10", K::Parameter},
      {411, kOut, K::Unassigned},
      {499, kOut, K::Unassigned},
      {500, "RG: DATA Directory", K::Text},
      {510, "RG: Netmail Directory", K::Text},
      {515, "RG: SysOp's Name", K::Text},
      {545, "ACS: Last System Date", K::Text},
      {546, "RG: Sysop Macro 1", K::Text},
      {555, "RG: Sysop Macro 10", K::Text},
      {556, "RG: SysOp Chat Begin Time", K::Number},
      {577, "RG: Days to Keep SYSOP##.LOG", K::Number},
      {589, "RG: Logon \"Free\" Time", K::Number},
      {600, "RG: Total Number of ULs", K::Number},
      {601, kOut, K::Unassigned},
      {-1, kOut, K::Unassigned},
      {32767, kOut, K::Unassigned},
      {-32768, kOut, K::Unassigned},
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
    if (item == 150) continue;
    SCOPED_TRACE(item);
    std::string name = ItemName(item);
    ASSERT_EQ(name.size(), static_cast<std::size_t>(kItemNameWidth));
    bool unnamed = (KindOfItem(item) == CatalogueKind::Unassigned) || (item >= 50 && item <= 54);
    EXPECT_EQ(name[0] == '!', unnamed);
  }
}

TEST(Catalogue, AnswerFileItemIsNamedFromItsRecord) {
  EXPECT_EQ(KindOfItem(150), CatalogueKind::File);

  MciRecord vote;
  vote.Set(MciRecord::FileBaseName, "VOTE");
  EXPECT_EQ(ItemName(150, vote), Padded("VOTE.ASW"));
  EXPECT_EQ(ItemName(150), Padded(".ASW"));
  // Another item ignores the record's base name.
  EXPECT_EQ(ItemName(1, vote), Padded("User: Handle"));

  // Garbage bytes and a length byte beyond the field are just text, cut to 8.
  MciRecord garbage;
  for (auto& b : garbage.bytes) b = 0xFF;
  const std::string raw = std::string("..\\/:\0\xFF", 7) + "X";
  for (std::size_t i = 0; i < raw.size(); ++i)
    garbage.bytes[MciRecord::FileBaseName.offset + 1 + i] = static_cast<std::uint8_t>(raw[i]);
  EXPECT_EQ(ItemName(150, garbage), Padded(raw + ".ASW"));
}

}  // namespace
}  // namespace vext
