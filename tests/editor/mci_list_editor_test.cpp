// The MCI list editor driven by key scripts over real VEXTMCI.DAT files in a
// temporary directory: the highlight's moves, insertion and deletion, and after every
// change a sorted file without temporary files whose count is MciCount.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/mci_record.h"
#include "editor/editor_context.h"
#include "editor/mci_editor.h"
#include "tests/support/board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::HeadlessScreen;
using test::MciEntry;
using test::PathExists;
using test::ReadFileBytes;
using test::ScopedChdir;
using test::TempDir;
using test::WriteFileBytes;

// Letters of the record at position p of a generated file: AA, AB, ..., AZ, BA, ...
std::string LettersOf(int p) {
  return {static_cast<char>('A' + p / 26), static_cast<char>('A' + p % 26)};
}

void WriteMciFile(const std::vector<MciRecord>& records) {
  test::Bytes bytes;
  for (const MciRecord& r : records) bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  WriteFileBytes("VEXTMCI.DAT", bytes);
}

std::vector<MciRecord> ReadMciFile() {
  test::Bytes bytes = ReadFileBytes("VEXTMCI.DAT");
  std::vector<MciRecord> records(bytes.size() / MciRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * MciRecord::kSize),
                MciRecord::kSize, records[i].bytes.begin());
  return records;
}

// Where the highlight stands: the slot whose left half-block is white on light grey.
struct Highlight {
  int slots = 0;  // how many slots look highlighted
  int slot = 0;
  std::string letters;
};

Highlight FindHighlight(const HeadlessScreen& hs) {
  Highlight h;
  for (int slot = 1; slot <= kMciSlots; ++slot) {
    const int x = MciSlotColumn(slot), y = MciSlotRow(slot);
    if (static_cast<std::uint8_t>(hs.Text(x + 2, y, 1)[0]) == 0xDD && hs.Attr(x + 2, y) == 0x7F) {
      ++h.slots;
      h.slot = slot;
      h.letters = hs.Text(x + 3, y, 2);
    }
  }
  return h;
}

std::string SlotLetters(const HeadlessScreen& hs, int slot) {
  return hs.Text(MciSlotColumn(slot) + 3, MciSlotRow(slot), 2);
}

class MciListEditorTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedChdir chdir{dir.path()};
  EditorContext ctx;
  HeadlessScreen hs{ctx.screen};

  void Board(int count) {
    std::vector<MciRecord> records;
    for (int p = 0; p < count; ++p) records.push_back(MciEntry(LettersOf(p), 1));
    WriteMciFile(records);
    ctx.SetMciCount(static_cast<std::int16_t>(count));
  }

  // Keys: u d l r = arrows, h e = Home End, P N = PgUp PgDn, @ # = F2 F3, ~ = Del;
  // any other character is typed as it stands. The editor is left with Q afterwards.
  void Run(const std::string& script) {
    test::PressKeys(hs.keys, script,
                    {{'u', scan::Up}, {'d', scan::Down}, {'l', scan::Left}, {'r', scan::Right},
                     {'h', scan::Home}, {'e', scan::End}, {'P', scan::PgUp}, {'N', scan::PgDn},
                     {'@', scan::F2}, {'#', scan::F3}, {'~', scan::Del}});
    hs.keys.Type("Q");
    MciListEditor(ctx);
    EXPECT_TRUE(hs.keys.Empty()) << "keys left over";
  }

  // The file is sorted without duplicates, no temporary file is left, and the
  // record count equals MciCount in memory.
  void ExpectConsistentFile() {
    test::Bytes bytes = ReadFileBytes("VEXTMCI.DAT");
    EXPECT_EQ(bytes.size() % MciRecord::kSize, 0u);
    std::vector<MciRecord> records = ReadMciFile();
    EXPECT_EQ(static_cast<int>(records.size()), ctx.MciCount());
    for (std::size_t i = 1; i < records.size(); ++i)
      EXPECT_LT(records[i - 1].Get(MciRecord::Letters), records[i].Get(MciRecord::Letters));
    EXPECT_FALSE(PathExists("MCITEMP.!!!"));
    EXPECT_FALSE(PathExists("VEXTMCI.!!!"));
  }
};

struct MoveCase {
  const char* name;
  int count;
  std::string keys;
  int slot;            // where the highlight ends
  int position;        // the record it shows
  int firstOnPage;     // the record in slot 1
};

class MciListMoves : public MciListEditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MciListMoves, HighlightEndsWhereExpected) {
  const MoveCase& c = GetParam();
  Board(c.count);
  Run(c.keys);
  Highlight h = FindHighlight(hs);
  EXPECT_EQ(h.slots, 1) << test::ScreenDump(hs.video());
  EXPECT_EQ(h.slot, c.slot);
  EXPECT_EQ(h.letters, LettersOf(c.position));
  EXPECT_EQ(SlotLetters(hs, 1), LettersOf(c.firstOnPage));
  EXPECT_TRUE(hs.Beeps().empty());
  ExpectConsistentFile();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MciListMoves,
    ::testing::Values(
        MoveCase{"RightFromSlot2DoesNothingWith22", 22, "dr", 2, 1, 0},
        MoveCase{"RightFromSlot1ReachesSlot22", 22, "r", 22, 21, 0},
        MoveCase{"LeftGoesBack", 22, "rl", 1, 0, 0},
        MoveCase{"UpAndLeftAtTheTopDoNothing", 22, "ul", 1, 0, 0},
        MoveCase{"DownStopsAtTheLast", 3, "dddd", 3, 2, 0},
        MoveCase{"PgUpPgDnDoNothing", 50, "dNP", 2, 1, 0},
        MoveCase{"EndWith50ShowsTheLastPage", 50, "e", 42, 49, 8},
        MoveCase{"DownOnTheLastDoesNothing", 50, "ed", 42, 49, 8},
        MoveCase{"UpFromSlot42", 50, "eu", 41, 48, 8},
        MoveCase{"EndWithFewRecords", 5, "e", 5, 4, 0},
        MoveCase{"HomeAfterEnd", 50, "eh", 1, 0, 0},
        MoveCase{"DownFromSlot42Scrolls", 43, "r" + std::string(21, 'd'), 42, 42, 1},
        MoveCase{"UpOnSlot1ScrollsBack", 43, "r" + std::string(21, 'd') + std::string(42, 'u'),
                 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MciListEditorTest, EmptyFileShowsEmptySlotsAndIgnoresEnterAndDelete) {
  Board(0);
  Run("e\r#Y");
  Highlight h = FindHighlight(hs);
  EXPECT_EQ(h.slot, 1);
  EXPECT_EQ(h.letters, "  ");
  EXPECT_EQ(hs.Text(9, 3, 14), "<not assigned>");
  for (int slot = 2; slot <= kMciSlots; ++slot)
    EXPECT_EQ(hs.Text(MciSlotColumn(slot) + 1, MciSlotRow(slot), 37),
              "\xB3    \xB3" + std::string(30, ' ') + "\xB3")
        << "slot " << slot;
  EXPECT_EQ(ctx.MciCount(), 0);
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, MissingFileIsCreatedEmpty) {
  ctx.SetMciCount(0);
  Run("");
  EXPECT_TRUE(PathExists("VEXTMCI.DAT"));
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, ScreenHasTitlesFrameBandAndHint) {
  Board(1);
  Run("");
  EXPECT_EQ(hs.Text(3, 1, 3), "MCI");
  EXPECT_EQ(hs.Text(9, 1, 7), "Caption");
  EXPECT_EQ(hs.Text(49, 1, 7), "Caption");
  EXPECT_EQ(hs.Attr(3, 1) >> 4, 1);  // blue bar
  for (int x : {2, 7, 38, 42, 47, 78}) EXPECT_EQ(hs.Text(x, 24, 1), "\xB3") << x;
  EXPECT_EQ(hs.Text(40, 12, 1), "\xB1");
  EXPECT_EQ(hs.Text(3, 25, static_cast<int>(kMciListHint.size())), kMciListHint);
  EXPECT_EQ(hs.Attr(1, 25) >> 4, 1);
}

TEST_F(MciListEditorTest, SlotsShowLettersAndCaptionsGreyedWhenUnnamed) {
  WriteMciFile({MciEntry("AA", 1), MciEntry("AB", 46), MciEntry("AC", 150, "VOTE")});
  ctx.SetMciCount(3);
  Run("d");  // highlight on AB: AA and AC are drawn normal
  EXPECT_EQ(hs.Text(4, 3, 2), "AA");
  EXPECT_EQ(hs.Attr(4, 3), 0x0F);
  EXPECT_EQ(hs.Text(9, 3, 28), "User: Handle" + std::string(16, ' '));
  EXPECT_EQ(hs.Attr(9, 3), 0x07);
  EXPECT_EQ(hs.Text(9, 5, 8), "VOTE.ASW");
  // The highlighted unnamed item: blue on light grey, its caption without the '!'.
  EXPECT_EQ(hs.Text(9, 4, 21), "<value out of range> ");
  EXPECT_EQ(hs.Attr(9, 4), 0x71);
}

TEST_F(MciListEditorTest, UnnamedCaptionIsDarkGreyInANormalSlot) {
  WriteMciFile({MciEntry("AA", 1), MciEntry("AB", 46)});
  ctx.SetMciCount(2);
  Run("");
  EXPECT_EQ(hs.Text(9, 4, 20), "<value out of range>");
  EXPECT_EQ(hs.Attr(9, 4), 0x08);
}

TEST_F(MciListEditorTest, DeletingTheLastRecordOnSlot1MovesToTheOneBefore) {
  // 47 records: End gives Top 5; up to slot 1 (position 5), then delete position 5
  // until it is the last record, and once more.
  Board(47);
  std::string keys = "e" + std::string(41, 'u');
  for (int i = 0; i < 42; ++i) keys += "#Y";
  Run(keys);
  EXPECT_EQ(ctx.MciCount(), 5);
  Highlight h = FindHighlight(hs);
  EXPECT_EQ(h.slot, 1);
  EXPECT_EQ(h.letters, LettersOf(4));  // the page now starts at position 4
  EXPECT_EQ(SlotLetters(hs, 2), "  ");
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, DeletingInsideTheListKeepsTheSlot) {
  Board(5);
  Run("d#y");
  EXPECT_EQ(ctx.MciCount(), 4);
  Highlight h = FindHighlight(hs);
  EXPECT_EQ(h.slot, 2);
  EXPECT_EQ(h.letters, LettersOf(2));
  EXPECT_EQ(SlotLetters(hs, 4), LettersOf(4));
  EXPECT_EQ(SlotLetters(hs, 5), "  ");
  EXPECT_EQ(hs.Text(3, 25, static_cast<int>(kMciListHint.size())), kMciListHint);
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, DeletingTheLastOnSlot42MovesUpOneSlot) {
  Board(50);
  Run("e#Y");
  EXPECT_EQ(ctx.MciCount(), 49);
  Highlight h = FindHighlight(hs);
  EXPECT_EQ(h.slot, 41);
  EXPECT_EQ(h.letters, LettersOf(48));
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, DeletingTheOnlyRecordLeavesAnEmptyFile) {
  Board(1);
  Run("#Y");
  EXPECT_EQ(ctx.MciCount(), 0);
  EXPECT_TRUE(ReadFileBytes("VEXTMCI.DAT").empty());
  EXPECT_EQ(FindHighlight(hs).slot, 1);
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, AnyOtherAnswerDeletesNothing) {
  for (std::string answer : {"n", "\x1B"}) {
    Board(3);
    Run("d#" + answer);
    EXPECT_EQ(ctx.MciCount(), 3) << answer;
    EXPECT_EQ(ReadMciFile().size(), 3u);
  }
  Board(3);
  hs.keys.Extended(scan::F3).Extended(scan::Down);  // an arrow key as the answer
  Run("");
  EXPECT_EQ(ctx.MciCount(), 3);
  EXPECT_EQ(FindHighlight(hs).slot, 1);
  EXPECT_EQ(hs.Text(3, 25, static_cast<int>(kMciListHint.size())), kMciListHint);
}

TEST_F(MciListEditorTest, InsertKeepsTheHighlightsPositionAndTheOrder) {
  WriteMciFile({MciEntry("AA", 1), MciEntry("AC", 2), MciEntry("AD", 3)});
  ctx.SetMciCount(3);
  // Highlight on AC; F2, letters "ab", Enter on the number field (item 0).
  Run("d@ab\r\r");
  EXPECT_EQ(ctx.MciCount(), 4);
  Highlight h = FindHighlight(hs);
  EXPECT_EQ(h.slot, 2);
  EXPECT_EQ(h.letters, "AB");
  EXPECT_EQ(SlotLetters(hs, 4), "AD");
  std::vector<MciRecord> records = ReadMciFile();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].Get(MciRecord::Letters), "AB");
  EXPECT_EQ(records[1].Get(MciRecord::ItemNumber), 0);
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, InsertIntoAnEmptyListThenEditAndDelete) {
  Board(0);
  // Add ZZ bound to item 24, add AA, edit AA (slot 1) to item 2, delete ZZ.
  Run("@zz\r~24\r" "@aa\r\r" "\r~2\r" "d#Y");
  std::vector<MciRecord> records = ReadMciFile();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Get(MciRecord::Letters), "AA");
  EXPECT_EQ(records[0].Get(MciRecord::ItemNumber), 2);
  EXPECT_EQ(ctx.MciCount(), 1);
  ExpectConsistentFile();
}

TEST_F(MciListEditorTest, PartialRecordAtTheEndIsNotShown) {
  Board(2);
  test::Bytes bytes = ReadFileBytes("VEXTMCI.DAT");
  bytes.resize(bytes.size() + 5, 'X');
  WriteFileBytes("VEXTMCI.DAT", bytes);
  Run("dd\r\r");  // Down stops at the count; Enter edits AB
  EXPECT_EQ(FindHighlight(hs).letters, "AB");
  EXPECT_EQ(SlotLetters(hs, 3), "  ");
}

}  // namespace
}  // namespace vext
