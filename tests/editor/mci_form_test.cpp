// The MCI entry form and the data item picker, headless over a real VEXTMCI.DAT: the
// add flow, the writes of the form, and the picker's moves across the catalogue's gaps.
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

// Gives each test its own directory, so VEXTMCI.DAT can be named without a path. The member order
// matters: chdir needs dir, and hs needs ctx.
class MciFormTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedChdir chdir{dir.path()};
  EditorContext ctx;
  HeadlessScreen hs{ctx.screen};

  // Writes the records in the order given, without sorting, so callers pass them in ascending
  // letters or the order check in OnDisk fails. The context's count is set to match the file.
  void Records(const std::vector<MciRecord>& records) {
    test::Bytes bytes;
    for (const MciRecord& r : records) bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
    WriteFileBytes("VEXTMCI.DAT", bytes);
    ctx.SetMciCount(static_cast<std::int16_t>(records.size()));
  }

  // Besides reading the file, checks what has to hold after each edit, so tests call it even when
  // they only need the number of records. The strict comparison of letters rejects duplicates as
  // well as wrong order.
  std::vector<MciRecord> OnDisk() {
    test::Bytes bytes = ReadFileBytes("VEXTMCI.DAT");
    EXPECT_EQ(bytes.size() % MciRecord::kSize, 0u);
    std::vector<MciRecord> records(bytes.size() / MciRecord::kSize);
    for (std::size_t i = 0; i < records.size(); ++i)
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * MciRecord::kSize),
                  MciRecord::kSize, records[i].bytes.begin());
    // Sorted, no temporary file, count in step.
    for (std::size_t i = 1; i < records.size(); ++i)
      EXPECT_LT(records[i - 1].Get(MciRecord::Letters), records[i].Get(MciRecord::Letters));
    EXPECT_EQ(static_cast<int>(records.size()), ctx.MciCount());
    EXPECT_FALSE(PathExists("MCITEMP.!!!"));
    EXPECT_FALSE(PathExists("VEXTMCI.!!!"));
    return records;
  }

  // Only queues the keys, so it has to come before the text typed into the cleared field. One Del
  // is needed per character shown: three for 150, one for 0.
  void Del(int times = 1) {
    for (int i = 0; i < times; ++i) hs.keys.Extended(scan::Del);
  }
};

TEST_F(MciFormTest, AddStoresUpperCasedLettersWithItemZero) {
  Records({MciEntry("AA", 1), MciEntry("AC", 2)});
  hs.keys.Type("a1b\r");  // the digit is refused
  hs.keys.Type("\r");     // number field: keeps 0
  AddMci(ctx);
  std::vector<MciRecord> records = OnDisk();
  ASSERT_EQ(records.size(), 3u);
  // AB sorts between AA and AC, so the new record lands at index 1 and not at the end.
  EXPECT_EQ(records[1].Get(MciRecord::Letters), "AB");
  EXPECT_EQ(records[1].Get(MciRecord::ItemNumber), 0);
  EXPECT_EQ(records[1].bytes[5], 0);
  // Exactly one beep, for the refused digit; the letters turned to upper case make no sound.
  EXPECT_EQ(hs.Beeps(), (std::vector<BeepRecord>{{100, 250}}));
  EXPECT_EQ(hs.Text(37, 11, 2), "AB");
  EXPECT_TRUE(hs.keys.Empty());
}

TEST_F(MciFormTest, SingleLetterReopensTheFieldAndEmptyAddsNothing) {
  Records({MciEntry("AA", 1)});
  hs.keys.Type("a\r");  // one character: the field opens again, holding it
  Del();                // cleared
  // Enter on the now empty field ends the add. No key is queued for a number field, because the
  // form must not get that far.
  hs.keys.Type("\r");
  AddMci(ctx);
  EXPECT_TRUE(hs.keys.Empty());
  EXPECT_EQ(OnDisk().size(), 1u);
  EXPECT_EQ(hs.Text(3, 25, 8), " Add MCI");
}

TEST_F(MciFormTest, FullFileRefusesANewCodeWithABeep) {
  std::vector<MciRecord> full;
  // 32767 is the largest count a 16-bit signed number can hold. The two bytes count upwards, so
  // the codes are distinct and ordered: record 300 gets 0x81 and 0x2C. All start at 0x80 or above,
  // so AB is not among them.
  for (int i = 0; i < 32767; ++i)
    full.push_back(MciEntry(std::string{static_cast<char>(0x80 + i / 256), static_cast<char>(i % 256)}, 1));
  Records(full);
  const test::Bytes before = ReadFileBytes("VEXTMCI.DAT");
  hs.keys.Type("ab\r\r");
  AddMci(ctx);
  EXPECT_EQ(hs.Beeps(), (std::vector<BeepRecord>{{100, 20}}));
  // All four keys are still queued, so the refusal comes before the letters are even asked for.
  EXPECT_EQ(hs.keys.Remaining(), 4u);
  EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT"), before);
}

TEST_F(MciFormTest, AddingAnExistingCodeResetsItAtItsPosition) {
  Records({MciEntry("AA", 1), MciEntry("AB", 150, "VOTE"), MciEntry("AC", 3)});
  hs.keys.Type("ab\r");
  // The form shows item 0; its caption is greyed nowhere here (white on black).
  hs.keys.Type("\r");
  AddMci(ctx);
  std::vector<MciRecord> records = OnDisk();
  // Still three, since the typed code matches AB once in upper case and its record is replaced. A
  // second AB would also fail the order check in OnDisk.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1].Get(MciRecord::Letters), "AB");
  EXPECT_EQ(records[1].Get(MciRecord::ItemNumber), 0);
  EXPECT_EQ(records[1].Get(MciRecord::FileBaseName), "");
  EXPECT_EQ(hs.Text(30, 14, 14), "<not assigned>");
}

TEST_F(MciFormTest, ItemFileGetsItsBaseName) {
  Records({MciEntry("AB", 0)});
  // One Del clears the 0 the field opens with. Item 150 takes a file, so a second field follows
  // for the base name and needs its own Enter.
  Del();
  hs.keys.Type("150\r");
  hs.keys.Type("sc.ore\r");  // '.' refused, letters upper-cased
  EditMciEntry(ctx, 0);
  std::vector<MciRecord> records = OnDisk();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Get(MciRecord::ItemNumber), 150);
  EXPECT_EQ(records[0].Get(MciRecord::FileBaseName), "SCORE");
  EXPECT_EQ(records[0].Get(MciRecord::Letters), "AB");
  // The blank after the name is part of the check, so a leftover character there would show.
  EXPECT_EQ(hs.Text(30, 14, 6), "SCORE ");
  EXPECT_EQ(hs.Text(24, 14, 3), "150");
}

TEST_F(MciFormTest, AnotherItemEmptiesTheBaseName) {
  Records({MciEntry("AA", 1), MciEntry("AB", 150, "SCORE")});
  // Clears the three digits of 150. Item 4 takes no file, so a single Enter finishes the form.
  Del(3);
  hs.keys.Type("4\r");
  EditMciEntry(ctx, 1);
  std::vector<MciRecord> records = OnDisk();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].Get(MciRecord::ItemNumber), 4);
  EXPECT_EQ(records[1].bytes[5], 0);
  // No trace of the old name is left in the record.
  for (std::size_t i = 6; i < MciRecord::kSize; ++i) EXPECT_EQ(records[1].bytes[i], 0) << i;
  // The neighbouring record must come through the rewrite unchanged.
  EXPECT_EQ(records[0], MciEntry("AA", 1));
}

// Items wider than their three cells, left with Enter or Esc alone (Enter twice from
// the list): nothing is written back, and the number stays inside its brackets.
TEST_F(MciFormTest, UneditedFieldsKeepWideValues) {
  const std::vector<MciRecord> records = {MciEntry("AB", 32767), MciEntry("CD", 1234),
                                          MciEntry("EF", -32768), MciEntry("GH", 150, "LONGNAME")};
  struct Case {
    std::int16_t position;
    std::string keys;
    std::string shown;
  };
  // The shown text is the first three characters of the number, so 32767 appears as 327 and -32768
  // as -32. Had the form parsed its cells back, it would store 327, which the byte comparison
  // catches.
  const Case cases[] = {{0, "\r", "327"}, {1, "\x1b", "123"}, {2, "\r", "-32"}, {3, "\r\r", "150"}};
  for (const Case& c : cases) {
    Records(records);
    const test::Bytes before = ReadFileBytes("VEXTMCI.DAT");
    hs.keys.Type(c.keys);
    EditMciEntry(ctx, c.position);
    EXPECT_EQ(ReadFileBytes("VEXTMCI.DAT"), before) << c.position;
    EXPECT_EQ(hs.Text(23, 14, 5), "[" + c.shown + "]") << c.position;
  }
  // Still the screen of the last case, the one record with a base name.
  EXPECT_EQ(hs.Text(30, 14, 9), "LONGNAME ");
}

struct NumberCase {
  const char* typed;
  std::int16_t stored;
};

TEST_F(MciFormTest, NumberFieldTextBecomesTheItem) {
  // Any number the field holds is stored, named or not; what is not a whole number is 0.
  for (NumberCase c : {NumberCase{"46", 46}, NumberCase{"999", 999}, NumberCase{"-99", -99},
                       NumberCase{"1.5", 0}, NumberCase{"", 0}, NumberCase{" 7", 7}}) {
    Records({MciEntry("AB", 24)});
    // Clears the two digits of 24, so the typed text is all the field holds. For the empty case
    // nothing is left, and that is stored as 0.
    Del(2);
    hs.keys.Type(std::string(c.typed) + "\r");
    EditMciEntry(ctx, 0);
    EXPECT_EQ(OnDisk()[0].Get(MciRecord::ItemNumber), c.stored) << c.typed;
  }
}

TEST_F(MciFormTest, QuestionMarkOpensThePickerAndEscKeepsTheNumber) {
  Records({MciEntry("AB", 24)});
  hs.keys.Type("?\r").Type("\x1B");  // "?24" opens the picker, left with Esc
  // Esc in the picker does not close the form, so one more Enter is needed to accept the 24.
  hs.keys.Type("\r");              // the field opens again with 24
  EditMciEntry(ctx, 0);
  EXPECT_EQ(OnDisk()[0].Get(MciRecord::ItemNumber), 24);
  EXPECT_TRUE(hs.keys.Empty());
}

TEST_F(MciFormTest, PickedItemIsShownAndStored) {
  Records({MciEntry("AB", 24)});
  hs.keys.Type("?\r").Extended(scan::End).Type("\r");  // picks 600
  // Choosing in the picker only fills the field; this second Enter accepts the 600.
  hs.keys.Type("\r");
  EditMciEntry(ctx, 0);
  EXPECT_EQ(OnDisk()[0].Get(MciRecord::ItemNumber), 600);
  EXPECT_EQ(hs.Text(30, 14, 23), "RG: Total Number of ULs");
}

TEST_F(MciFormTest, PositionWithoutARecordIsLeftAlone) {
  Records({MciEntry("AB", 24)});
  // Positions count from 0, so 1 is just past the only record. No key is queued, so the call has
  // to return without asking for one.
  EditMciEntry(ctx, 1);
  EXPECT_EQ(OnDisk().size(), 1u);
}

TEST_F(MciFormTest, FormBoxLayout) {
  DrawMciForm(ctx);
  EXPECT_EQ(hs.Text(20, 10, 1), "\xDB");
  EXPECT_EQ(hs.Text(63, 10, 1), "\xB0");
  EXPECT_EQ(hs.Text(23, 11, 13), "MCI Letters: ");
  // The brackets sit at columns 36 and 39, which puts the two letters at 37 and 38, where the add
  // test reads them.
  EXPECT_EQ(hs.Text(36, 11, 4), "[  ]");
  EXPECT_EQ(hs.Attr(37, 11), 0x0F);
  EXPECT_EQ(hs.Text(23, 13, 12), "MCI Pointer:");
  EXPECT_EQ(hs.Text(23, 14, 5), "[   ]");
  EXPECT_EQ(hs.Text(29, 14, 1), "[");
  // With the opening bracket at 29 and this one at 60, the caption or base name has columns 30 to
  // 59.
  EXPECT_EQ(hs.Text(60, 14, 4), "]  \xB2");
  // One edge cell, 42 cells between and another edge cell make 44, the width of the box from
  // column 20 to 63.
  EXPECT_EQ(hs.Text(20, 15, 44), "\xB0" + std::string(42, '\xDC') + "\xDB");
  EXPECT_EQ(hs.Attr(20, 15), 0x78);
}

// The picker: keys from the moment it opens, then Enter; the item chosen.
struct PickerCase {
  const char* name;
  std::vector<std::uint8_t> scans;
  std::int16_t chosen;
};

std::vector<std::uint8_t> Repeat(std::uint8_t scan, int n) {
  // Parentheses matter here: braces would build a list of the two values and not n copies of the
  // scan code.
  return std::vector<std::uint8_t>(static_cast<std::size_t>(n), scan);
}
// Takes the left side by value and extends that copy, so shared prefixes such as kTo45 stay
// unchanged for the next case.
std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class PickerMoves : public MciFormTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(PickerMoves, ChoosesTheExpectedItem) {
  for (std::uint8_t s : GetParam().scans) hs.keys.Extended(s);
  hs.keys.Type("\r");
  EXPECT_EQ(ItemPicker(ctx), GetParam().chosen);
  EXPECT_TRUE(hs.keys.Empty());
}

// Two pages go from 1 to 16 to 31, and 14 steps down reach 45, the last named item before the
// first gap.
const std::vector<std::uint8_t> kTo45 = Repeat(scan::PgDn, 2) + Repeat(scan::Down, 14);
// PgDn from 31 lands on 46, which the page moves on to 60: 1, 16, 31, 60, ..., 120.
const std::vector<std::uint8_t> kTo129 = Repeat(scan::PgDn, 7) + Repeat(scan::Down, 9);

// In UpFrom500, seven pages up from 600 count down by 15 to 495, which has no name, so the page
// moves on to 500 and Up then gives 410. In PgUpFrom150, 15 back would be 135, inside a gap, and
// the expected item is 115.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickerMoves,
    ::testing::Values(
        PickerCase{"OpensOnItem1", {}, 1},
        PickerCase{"UpAndPgUpAtTheStartStay", {scan::Up, scan::PgUp}, 1},
        PickerCase{"DownSkipsTheGapAfter45", kTo45 + std::vector<std::uint8_t>{scan::Down}, 60},
        PickerCase{"UpJumpsBackTo45", kTo45 + std::vector<std::uint8_t>{scan::Down, scan::Up}, 45},
        PickerCase{"PgDnLandsPastTheGap", Repeat(scan::PgDn, 3), 60},
        PickerCase{"FileItemFollows129", kTo129 + std::vector<std::uint8_t>{scan::Down}, 150},
        PickerCase{"ThenTheProfiles", kTo129 + Repeat(scan::Down, 2), 200},
        PickerCase{"UpFrom200", kTo129 + Repeat(scan::Down, 2) + std::vector<std::uint8_t>{scan::Up}, 150},
        PickerCase{"PgUpFrom150", kTo129 + std::vector<std::uint8_t>{scan::Down, scan::PgUp}, 115},
        PickerCase{"EndAndDownStayOn600", {scan::End, scan::Down}, 600},
        PickerCase{"PgDnFromTheEnd", {scan::End, scan::PgDn}, 586},
        PickerCase{"UpFrom500", {scan::End, scan::PgUp, scan::PgUp, scan::PgUp, scan::PgUp,
                                 scan::PgUp, scan::PgUp, scan::PgUp, scan::Up}, 410},
        PickerCase{"HomeReturns", {scan::End, scan::Home}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Up from the first named item after each gap of the catalogue lands on the last
// named item before it; from any other item it goes back by one.
TEST(PickerMoveTest, UpJumpsEveryGapOfTheCatalogue) {
  // Pairs of start and expected item. 55 has no name itself, yet Up takes it to 54 and not to 45,
  // because only the first item after a gap jumps. Item 1 stays put.
  const std::pair<std::int16_t, std::int16_t> moves[] = {
      {60, 45}, {74, 68}, {150, 129}, {200, 150}, {401, 381}, {500, 410},
      {45, 44}, {129, 128}, {546, 545}, {55, 54}, {1, 1},
  };
  for (const auto& [from, to] : moves) EXPECT_EQ(PickerMove(from, scan::Up), to) << from;
}

TEST_F(MciFormTest, PickerEscGivesMinusOneAndRestoresTheScreen) {
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x)
      hs.video().SetCell(x, y, static_cast<std::uint8_t>('A' + (x + y) % 26),
                         static_cast<std::uint8_t>(x % 16));
  // Copies the bytes, so the picker's drawing cannot alter what the screen is compared with. In
  // the pattern, neighbouring cells differ in character, so a restore shifted by one cell shows.
  const std::vector<std::uint8_t> before(hs.video().Bytes(), hs.video().Bytes() + kScreenBytes);
  // PgDn first, so that the page has changed before Esc puts the old screen back.
  hs.keys.Extended(scan::PgDn).Type("\x1B");
  EXPECT_EQ(ItemPicker(ctx), -1);
  EXPECT_EQ(std::vector<std::uint8_t>(hs.video().Bytes(), hs.video().Bytes() + kScreenBytes),
            before);
  EXPECT_TRUE(hs.video().CursorVisible());
}

TEST_F(MciFormTest, PickerPageRows) {
  // Passed by reference: drawing a page that starts on an unnamed item moves this variable to the
  // next named one.
  std::int16_t current = 1;
  DrawPickerPage(ctx, current);
  EXPECT_EQ(hs.Text(25, 5, 35), std::string(35, '\xC4'));
  EXPECT_EQ(hs.Text(25, 21, 35), std::string(35, '\xC4'));
  // The row is an edge, three cells of number, two dividers, 29 cells of text and an edge, 36 in
  // all. The first edge is a separate literal because the 1 after it is a hex digit.
  EXPECT_EQ(hs.Text(25, 6, 36), "\xDE" "1  \xDD\xDD" "User: Handle" + std::string(17, ' ') + "\xDD");
  EXPECT_EQ(hs.Attr(26, 6), 0x1F);  // first row: white number on blue
  EXPECT_EQ(hs.Attr(31, 6), 0x1F);  // style 2 line
  EXPECT_EQ(hs.Attr(26, 7), 0x78);  // other rows: dark grey on light grey
  // A page has 15 rows, 6 to 20, so one that starts at item 1 ends with item 15.
  EXPECT_EQ(hs.Text(26, 20, 3), "15 ");

  current = 46;  // no name: moved on to 60
  DrawPickerPage(ctx, current);
  EXPECT_EQ(current, 60);

  current = 140;
  DrawPickerPage(ctx, current);
  EXPECT_EQ(current, 150);
  EXPECT_EQ(hs.Text(31, 6, 12), "Any FILE.ASW");

  // The last item may head a page: it is not pulled back to fill the rows. Row 7 is then 601 and
  // row 20 is 614, past the catalogue's end.
  current = 600;
  DrawPickerPage(ctx, current);
  EXPECT_EQ(current, 600);
  EXPECT_EQ(hs.Text(26, 7, 3), "601");
  EXPECT_EQ(hs.Text(31, 20, 20), "<value out of range>");
  EXPECT_EQ(hs.Attr(31, 20) & 0x0F, 8);  // greyed
}

}  // namespace
}  // namespace vext
