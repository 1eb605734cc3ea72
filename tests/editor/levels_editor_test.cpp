// The levels editor driven by key scripts over a real VEXTLEVS.DAT in a temporary
// directory: the form's layout, moving, adding and deleting levels with LevelCount in
// step, and the record bytes on disk after every kind of key.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "editor/editor_context.h"
#include "editor/levels_editor.h"
#include "tests/support/board.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::Bytes;
using test::HeadlessScreen;
using test::PathExists;
using test::ReadFileBytes;
using test::ScopedChdir;
using test::TempDir;
using test::WriteFileBytes;

constexpr char kDash = '\xC4';

// A default level told apart by its security level; the reserved spans and the bytes
// after each text hold a pattern the editor must carry through.
LevelRecord Level(std::int16_t sl) {
  LevelRecord rec;
  rec.bytes.fill(0xA5);
  DefaultLevelRecord(rec);
  rec.Set(LevelRecord::SecurityLevel, sl);
  return rec;
}

std::vector<LevelRecord> ParseLevels(const Bytes& bytes) {
  std::vector<LevelRecord> records(bytes.size() / LevelRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * LevelRecord::kSize),
                LevelRecord::kSize, records[i].bytes.begin());
  return records;
}

// Runs a callback just before a given key is handed out.
class HookKeyboard : public Keyboard {
 public:
  explicit HookKeyboard(Keyboard& keys) : keys_(keys) {}
  std::uint8_t ReadKeyByte() override {
    if (hooks_.count(reads_)) hooks_[reads_]();
    ++reads_;
    return keys_.ReadKeyByte();
  }
  void Before(int read, std::function<void()> hook) { hooks_[read] = std::move(hook); }

 private:
  Keyboard& keys_;
  std::map<int, std::function<void()>> hooks_;
  int reads_ = 0;
};

class LevelsEditorTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedChdir chdir{dir.path()};
  EditorContext ctx;
  HeadlessScreen hs{ctx.screen};

  void Levels(int count) {
    std::vector<LevelRecord> records;
    for (int p = 0; p < count; ++p) records.push_back(Level(static_cast<std::int16_t>(10 * (p + 1))));
    WriteFileBytes("VEXTLEVS.DAT", test::RecordBytes(records));
    ctx.SetLevelCount(static_cast<std::int16_t>(count));
  }

  // l r h e = Left Right Home End, @ # = F2 F3, ~ = Del; any other character is typed
  // (so those four field keys are written in upper case).
  // The editor is left with Esc afterwards.
  void Script(const std::string& script) {
    test::PressKeys(hs.keys, script,
                    {{'l', scan::Left}, {'r', scan::Right}, {'h', scan::Home}, {'e', scan::End},
                     {'@', scan::F2}, {'#', scan::F3}, {'~', scan::Del}});
    hs.keys.Type("\x1b");
  }
  void Run(const std::string& script) {
    Script(script);
    LevelsEditor(ctx);
    EXPECT_TRUE(hs.keys.Empty()) << "keys left over";
  }

  std::vector<LevelRecord> OnDisk() {
    Bytes bytes = ReadFileBytes("VEXTLEVS.DAT");
    EXPECT_EQ(bytes.size() % LevelRecord::kSize, 0u);
    EXPECT_FALSE(PathExists("VEXTLEVS.!!!"));
    std::vector<LevelRecord> records = ParseLevels(bytes);
    EXPECT_EQ(static_cast<int>(records.size()), ctx.LevelCount());
    return records;
  }

  std::string Indicator() const { return hs.Text(2, 25, 7); }
  std::string ShownSl() const {
    std::string sl = hs.Text(8, 3, 5);
    return sl.substr(0, sl.find(' '));
  }
};

TEST_F(LevelsEditorTest, FormShowsTitleLabelsAndKeys) {
  Levels(1);
  Run("");
  EXPECT_NE(hs.Row(1).find("Vextril Conditional Upgrades Level Editor"), std::string::npos);
  EXPECT_EQ(hs.Attr(1, 1), 0x1F);
  for (const LevelFieldSpec& f : LevelFields()) {
    const int labelX = f.x - static_cast<int>(f.label.size()) - 2;
    EXPECT_EQ(hs.Text(labelX, f.y, static_cast<int>(f.label.size()) + 1), std::string(f.label) + ":")
        << f.key;
    EXPECT_EQ(hs.Attr(labelX, f.y), 0x07) << f.key;
    EXPECT_EQ(hs.Attr(labelX + static_cast<int>(f.label.size()), f.y), 0x08) << f.key;
    EXPECT_EQ(hs.Text(labelX - 3, f.y, 3), std::string("\xDE") + f.key + "\xDD") << f.key;
    EXPECT_EQ(hs.Attr(labelX - 2, f.y), 0x1F) << f.key;
  }
  EXPECT_EQ(hs.Text(22, 23, 4), "Str:");
  EXPECT_EQ(Indicator(), "[ 1/ 1]");
  EXPECT_NE(hs.Row(25).find("[F3] Delete"), std::string::npos);
  EXPECT_EQ(hs.Text(10, 25, 1), "[");
  EXPECT_FALSE(ctx.screen.video.CursorVisible());
}

TEST_F(LevelsEditorTest, DefaultLevelShowsGreyExceptActionNumber) {
  Run("");  // no file yet: the editor makes one default level
  for (const LevelFieldSpec& f : LevelFields()) {
    if (f.kind == LevelFieldKind::ArFlags || f.kind == LevelFieldKind::UserFlags ||
        f.kind == LevelFieldKind::Action)
      continue;
    EXPECT_EQ(hs.Attr(f.x, f.y), 0x08) << f.key;
  }
  EXPECT_EQ(hs.Text(18, 23, 1), "0");
  EXPECT_EQ(hs.Attr(18, 23), 0x09);
  EXPECT_EQ(hs.Text(27, 23, 1), std::string(1, kDash));
  EXPECT_EQ(hs.Text(55, 3, 8), "01/01/01");
}

struct MoveCase {
  const char* name;
  int count;
  std::string keys;
  std::string sl;         // the shown level's security level
  std::string indicator;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class LevelsMoves : public LevelsEditorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(LevelsMoves, ShowsLevel) {
  const MoveCase& c = GetParam();
  Levels(c.count);
  const Bytes before = ReadFileBytes("VEXTLEVS.DAT");
  Run(c.keys);
  EXPECT_EQ(ShownSl(), c.sl);
  EXPECT_EQ(Indicator(), c.indicator);
  EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT"), before);
  EXPECT_TRUE(hs.Beeps().empty());
}

const MoveCase kMoves[] = {
    {"RightTwice", 3, "rr", "30", "[ 3/ 3]"},
    {"RightOnLastDoesNothing", 3, "rrrr", "30", "[ 3/ 3]"},
    {"LeftOnFirstDoesNothing", 3, "l", "10", "[ 1/ 3]"},
    {"LeftBack", 3, "rrl", "20", "[ 2/ 3]"},
    {"End", 12, "e", "120", "[12/12]"},
    {"Home", 12, "eh", "10", "[ 1/12]"},
};

INSTANTIATE_TEST_SUITE_P(Keys, LevelsMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelsEditorTest, IndicatorColours) {
  Levels(12);
  Run("e");
  EXPECT_EQ(hs.Attr(3, 25), 0x1F);
  EXPECT_EQ(hs.Attr(2, 25), 0x10);
}

TEST_F(LevelsEditorTest, IndicatorWidensPastNinetyNine) {
  Levels(100);
  Run("e");
  EXPECT_EQ(hs.Text(2, 25, 9), "[100/100]");
  EXPECT_EQ(hs.Text(12, 25, 1), "[");  // the hint moves right of it
}

TEST_F(LevelsEditorTest, DeleteMiddleShowsThePreviousLevel) {
  Levels(3);
  Run("r#y");
  EXPECT_EQ(Indicator(), "[ 1/ 2]");
  EXPECT_EQ(ShownSl(), "10");
  std::vector<LevelRecord> disk = OnDisk();
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[0], Level(10));
  EXPECT_EQ(disk[1], Level(30));
}

TEST_F(LevelsEditorTest, DeleteFirstShowsTheNextOneAsLevelOne) {
  Levels(2);
  Run("#Y");
  EXPECT_EQ(Indicator(), "[ 1/ 1]");
  EXPECT_EQ(ShownSl(), "20");
  std::vector<LevelRecord> disk = OnDisk();
  ASSERT_EQ(disk.size(), 1u);
  EXPECT_EQ(disk[0], Level(20));
}

TEST_F(LevelsEditorTest, DeleteOnlyLevelLeavesADefaultOne) {
  Levels(1);
  Run("#y");
  EXPECT_EQ(Indicator(), "[ 1/ 1]");
  EXPECT_EQ(hs.Text(8, 3, 1), std::string(1, kDash));
  std::vector<LevelRecord> disk = OnDisk();
  ASSERT_EQ(disk.size(), 1u);
  LevelRecord fresh;
  DefaultLevelRecord(fresh);
  EXPECT_EQ(disk[0], fresh);
}

TEST_F(LevelsEditorTest, DeleteAnsweredOtherwiseKeepsEverything) {
  for (std::string answer : {"n", "\x1b", "x"}) {
    Levels(3);
    Run("r#" + answer);
    EXPECT_EQ(Indicator(), "[ 2/ 3]") << answer;
    EXPECT_EQ(ShownSl(), "20") << answer;
    EXPECT_EQ(OnDisk().size(), 3u) << answer;
  }
  Levels(3);
  hs.keys.Extended(scan::Right).Extended(scan::F3).Extended(scan::Left);
  Run("");
  EXPECT_EQ(ShownSl(), "20");  // the extended answer was read whole and did nothing
  EXPECT_EQ(OnDisk().size(), 3u);
}

TEST_F(LevelsEditorTest, NewLevelAppendsAndShowsIt) {
  Levels(3);
  Run("@");
  EXPECT_EQ(Indicator(), "[ 4/ 4]");
  EXPECT_EQ(hs.Text(8, 3, 1), std::string(1, kDash));
  EXPECT_EQ(hs.Attr(8, 3), 0x08);
  EXPECT_EQ(hs.Text(18, 23, 1), "0");
  EXPECT_EQ(hs.Attr(18, 23), 0x09);
  std::vector<LevelRecord> disk = OnDisk();
  ASSERT_EQ(disk.size(), 4u);
  LevelRecord fresh;
  DefaultLevelRecord(fresh);
  EXPECT_EQ(disk[3], fresh);
  EXPECT_EQ(disk[0], Level(10));
}

TEST_F(LevelsEditorTest, QEditsFeedBackAndOnlyEscLeaves) {
  Levels(1);
  Run("q~7\r");
  EXPECT_EQ(OnDisk()[0].Get(LevelRecord::FeedbackSent), 7);
  EXPECT_EQ(hs.Text(76, 7, 1), "7");
}

// Every field key edits the shown record and the file gets exactly that change.
struct DiskCase {
  const char* name;
  std::string keys;
  std::function<void(LevelRecord&)> change;
};
void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class LevelsDiskBytes : public LevelsEditorTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(LevelsDiskBytes, OnlyTheEditedFieldChanges) {
  const DiskCase& c = GetParam();
  Levels(2);
  LevelRecord expected = Level(20);
  c.change(expected);
  Run("r" + c.keys);
  std::vector<LevelRecord> disk = OnDisk();
  ASSERT_EQ(disk.size(), 2u);
  EXPECT_EQ(disk[0], Level(10));
  EXPECT_EQ(disk[1].bytes, expected.bytes);
}

const DiskCase kDiskCases[] = {
    {"SecurityLevelClamped", "a~40000\r", [](LevelRecord& r) { r.PutU16(296, 0x7FFF); }},
    {"CreditFourBytes", "I~40000\r", [](LevelRecord& r) { r.PutU32(222, 40000); }},
    {"UploadsCleared", "s~\r", [](LevelRecord& r) { r.PutU32(238, 0xFFFFFFFF); }},
    {"MailWaitingNegative", "R~-12\r", [](LevelRecord& r) { r.PutU16(290, static_cast<std::uint16_t>(-12)); }},
    {"ActionByte", "0~26\rHi\r",
     [](LevelRecord& r) {
       r.bytes[498] = 26;
       r.Set(LevelRecord::ActionStr, "Hi");
     }},
    {"CityState", "5Boston\r", [](LevelRecord& r) { r.Set(LevelRecord::CityState, "Boston"); }},
    {"NotMetOutput", "9out.ans\r", [](LevelRecord& r) { r.Set(LevelRecord::NotMetOutputFile, "OUT.ANS"); }},
    {"FirstOn", "f1231\r", [](LevelRecord& r) { r.Set(LevelRecord::FirstOnDate, "12/31/01"); }},
    {"Gender", "Hm\r", [](LevelRecord& r) { r.Set(LevelRecord::Gender, 'M'); }},
    {"ArFlags", "cz\r", [](LevelRecord& r) { r.bytes[205 + 3] = 0x04; }},
    {"UserFlags", "d1L\r", [](LevelRecord& r) {
       r.bytes[202] = 0x01;
       r.bytes[204] = 0x10;
     }},
};

INSTANTIATE_TEST_SUITE_P(Keys, LevelsDiskBytes, ::testing::ValuesIn(kDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file's copy is replaced behind the editor's back while it shows level 1: what
// lands on disk tells which keys wrote the shown record.
TEST_F(LevelsEditorTest, OrdinaryKeysWriteBack) {
  Levels(2);
  HookKeyboard hook(hs.keys);
  ctx.screen.keyboard = &hook;
  hook.Before(0, [] { WriteFileBytes("VEXTLEVS.DAT", test::RecordBytes(std::vector{Level(99), Level(20)})); });
  std::vector<LevelRecord> afterEnter;
  hook.Before(1, [&] { afterEnter = ParseLevels(ReadFileBytes("VEXTLEVS.DAT")); });
  Run("\r");
  ASSERT_EQ(afterEnter.size(), 2u);
  EXPECT_EQ(afterEnter[0], Level(10));  // Enter, which edits nothing, wrote it back
}

// A level holding values wider than their fields (written by hand or by another
// tool): each value drawn inside its own cells with every label and rule whole, and
// Enter or Esc alone on every field writes the same bytes back.
TEST_F(LevelsEditorTest, WideValuesStayInTheirCellsAndSurviveUneditedFields) {
  LevelRecord wide = Level(-32768);  // below what a typed number is clamped to
  wide.Set(LevelRecord::DLSecurityLevel, std::int16_t{-10000});
  wide.Set(LevelRecord::AmountOfCredit, 2147483647);
  wide.Set(LevelRecord::AmountOfDebit, 150000);
  wide.Set(LevelRecord::TimesOn, std::numeric_limits<std::int32_t>::min());
  wide.Set(LevelRecord::AddedToday, 123456);
  wide.Set(LevelRecord::Gender, 'M');
  wide.Set(LevelRecord::Birthdate, "12/31/99");
  wide.Set(LevelRecord::ActionTaken, 200);
  wide.Set(LevelRecord::ActionStr, std::string(150, 's'));
  WriteFileBytes("VEXTLEVS.DAT", test::RecordBytes(std::vector{wide}));
  ctx.SetLevelCount(1);

  // What the form shows: the values cut at the end of their cells, every other cell
  // the form's own.
  auto checkScreen = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(hs.Text(8, 3, 5), "-3276");
    EXPECT_EQ(hs.Text(21, 3, 5), "-1000");
    EXPECT_EQ(hs.Text(76, 4, 5), "21474");
    EXPECT_EQ(hs.Text(76, 5, 5), "15000");
    EXPECT_EQ(hs.Text(19, 7, 5), "-2147");
    EXPECT_EQ(hs.Text(73, 3, 1), "M");
    EXPECT_EQ(hs.Text(18, 23, 3), "200");
    EXPECT_EQ(hs.Text(27, 23, 54), std::string(53, 's') + " ");
    auto cellsOf = [](const LevelFieldSpec& f) {
      switch (f.kind) {
        case LevelFieldKind::Text: return f.width;
        case LevelFieldKind::Date: return 8;
        case LevelFieldKind::Gender: return 1;
        case LevelFieldKind::ArFlags: return 26;
        case LevelFieldKind::UserFlags: return 15;
        case LevelFieldKind::Action: return 3;
        default: return 5;
      }
    };
    std::vector<std::vector<bool>> value(26, std::vector<bool>(81, false));
    for (const LevelFieldSpec& f : LevelFields())
      for (int x = f.x; x < f.x + cellsOf(f); ++x) value[f.y][x] = true;
    for (int x = kActionStrX; x < kActionStrX + kActionStrWidth; ++x) value[23][x] = true;
    const ScreenImage& form = LevelsScreen();
    for (int y = 1; y <= 24; ++y) {
      for (int x = 1; x <= 80; ++x) {
        if (value[y][x]) continue;
        ASSERT_EQ(static_cast<std::uint8_t>(hs.Text(x, y, 1)[0]), form[2 * ((y - 1) * 80 + x - 1)])
            << x << "," << y << "\n" << test::ScreenDump(hs.video());
      }
    }
  };
  Run("");
  checkScreen("shown");
  std::string script;
  for (const LevelFieldSpec& f : LevelFields()) {
    if (f.kind == LevelFieldKind::ArFlags || f.kind == LevelFieldKind::UserFlags) continue;
    const std::string leave = f.key % 2 ? "\r" : "\x1b";  // both, over the fields
    script += std::string(1, f.key) + leave + (f.kind == LevelFieldKind::Action ? leave : "");
  }
  Run(script);
  ASSERT_EQ(OnDisk().size(), 1u);
  EXPECT_EQ(OnDisk()[0].bytes, wide.bytes);

  checkScreen("after every field");
}

TEST_F(LevelsEditorTest, MovesWriteNothing) {
  Levels(3);
  HookKeyboard hook(hs.keys);
  ctx.screen.keyboard = &hook;
  const std::vector<LevelRecord> spoilt{Level(1), Level(2), Level(3)};
  hook.Before(0, [&] { WriteFileBytes("VEXTLEVS.DAT", test::RecordBytes(spoilt)); });
  // Right, End, Home, Left: had any of them written level 1 from memory, Home would
  // read it back and Esc write it again.
  Run("rehl");
  EXPECT_EQ(ShownSl(), "1");
  std::vector<LevelRecord> disk = OnDisk();
  ASSERT_EQ(disk.size(), 3u);
  for (std::size_t i = 0; i < disk.size(); ++i) EXPECT_EQ(disk[i], spoilt[i]) << i;
}

TEST_F(LevelsEditorTest, CountFollowsTheFileNotTheSetup) {
  // LevelCount says 0 and the file has two levels and a torn third.
  Levels(2);
  Bytes bytes = ReadFileBytes("VEXTLEVS.DAT");
  bytes.resize(bytes.size() + 100, 0x11);
  WriteFileBytes("VEXTLEVS.DAT", bytes);
  ctx.SetLevelCount(0);
  Run("e@");
  EXPECT_EQ(Indicator(), "[ 3/ 3]");
  EXPECT_EQ(ReadFileBytes("VEXTLEVS.DAT").size(), 3 * LevelRecord::kSize);
  EXPECT_EQ(OnDisk()[1], Level(20));
}

TEST_F(LevelsEditorTest, MissingOrEmptyFileStartsWithOneDefaultLevel) {
  for (bool empty : {false, true}) {
    if (empty) WriteFileBytes("VEXTLEVS.DAT", {});
    ctx.SetLevelCount(5);
    Run("");
    EXPECT_EQ(Indicator(), "[ 1/ 1]");
    std::vector<LevelRecord> disk = OnDisk();
    ASSERT_EQ(disk.size(), 1u);
    LevelRecord fresh;
    DefaultLevelRecord(fresh);
    EXPECT_EQ(disk[0], fresh);
  }
}

}  // namespace
}  // namespace vext
