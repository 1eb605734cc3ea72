// The level form's field editors, driven by key scripts: what each key stores in the
// record, how the value is shown afterwards, and what the field shows while it is
// open (the screen is captured before every key is read).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "editor/editor_context.h"
#include "editor/levels_editor.h"
#include "tests/support/screen_probe.h"

namespace vext {
namespace {

using test::HeadlessScreen;

// Foreground colours on black. In the form light blue marks a set value and dark grey an unset
// one; white and light grey belong to an open flag row.
constexpr std::uint8_t kLightBlue = 0x09, kDarkGrey = 0x08, kBlue = 0x01, kWhite = 0x0F,
                       kLightGrey = 0x07;
// The line character that stands for an unset value, and the pad of an open field. The flag rows
// use the ordinary '-' instead.
constexpr char kDash = '\xC4', kPad = '\xB0';

// Keeps what the screen showed each time a key was asked for.
class SnapshotKeyboard : public Keyboard {
 public:
  // Both arguments are kept as references and must outlive this keyboard.
  SnapshotKeyboard(Keyboard& keys, const VideoMemory& video) : keys_(keys), video_(video) {}
  std::uint8_t ReadKeyByte() override {
    // A full copy made before the key is handed on, so later drawing cannot change it. The first
    // shot is the field as it opened, the last one the field just before its closing key.
    shots.push_back(video_);
    return keys_.ReadKeyByte();
  }
  std::vector<VideoMemory> shots;

 private:
  Keyboard& keys_;
  const VideoMemory& video_;
};

class LevelFormTest : public ::testing::Test {
 protected:
  // The order matters: hs is built on ctx.screen, and snap on hs.keys and the screen's video
  // memory.
  EditorContext ctx;
  HeadlessScreen hs{ctx.screen};
  SnapshotKeyboard snap{hs.keys, ctx.screen.video};
  LevelRecord rec;

  void SetUp() override {
    ctx.SetLevelCount(1);
    // Puts the recording keyboard in front of the headless one. Scripts are still queued in
    // hs.keys, but the editor's reads now pass through snap.
    ctx.screen.keyboard = &snap;
    DefaultLevelRecord(rec);
    ShowLevel(ctx, rec, 0);
    HideCursor(ctx.screen);  // as the levels editor leaves it
  }

  // '~' is Del, '@' the extended key F1; every other character is typed as it stands.
  void Edit(char key, const std::string& script) {
    for (char c : script) {
      if (c == '~')
        hs.keys.Extended(scan::Del);
      else if (c == '@')
        hs.keys.Extended(scan::F1);
      else
        hs.keys.Type(std::string(1, c));
    }
    // The whole script is queued before the editor runs, so it has to hold every Enter or Esc the
    // field needs; key '0' needs two, one for each of its fields.
    EditLevelField(ctx, rec, key);
    EXPECT_TRUE(hs.keys.Empty()) << "keys left over";
  }
};

struct FieldCase {
  const char* name;
  char key;
  // Prepares the record, or is null when the default record will do.
  std::function<void(LevelRecord&)> before;
  std::string script;
  std::function<void(const LevelRecord&)> check;
  int x, y;          // where the value is shown afterwards
  std::string shown; // its text there
  std::uint8_t attr; // the attribute of its first cell
};
// Found by the test library through the parameter's type, so a failing case is printed by its name
// instead of as raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class LevelFieldCases : public LevelFormTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(LevelFieldCases, StoresAndShows) {
  const FieldCase& c = GetParam();
  // SetUp has already drawn the form, and it is not drawn again here. The M of
  // GenderEnterKeepsRequirement, for example, can only appear on the screen because the edit
  // itself shows the stored value.
  if (c.before) c.before(rec);
  Edit(c.key, c.script);
  c.check(rec);
  EXPECT_EQ(hs.Text(c.x, c.y, static_cast<int>(c.shown.size())), c.shown) << test::ScreenDump(hs.video());
  EXPECT_EQ(hs.Attr(c.x, c.y), c.attr);
  EXPECT_FALSE(ctx.screen.video.CursorVisible());
}

const FieldCase kFieldCases[] = {
    {"UnsetNumberEnterStaysUnset", 'A', nullptr, "\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::SecurityLevel), -1); }, 8, 3,
     std::string(1, kDash) + "    ", kDarkGrey},
    {"UnsetNumberTypedZero", 'A', nullptr, "~0\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::SecurityLevel), 0); }, 8, 3, "0    ",
     kLightBlue},
    {"ClearedNumberIsUnset", 'A', [](LevelRecord& r) { r.Set(LevelRecord::SecurityLevel, 20); }, "~~\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::SecurityLevel), -1); }, 8, 3,
     std::string(1, kDash) + "    ", kDarkGrey},
    {"QuestionMarkGivesZero", 'B', [](LevelRecord& r) { r.Set(LevelRecord::DLSecurityLevel, 20); }, "?\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::DLSecurityLevel), 0); }, 21, 3, "0",
     kLightBlue},
    {"CreditHoldsFiveDigits", 'I', nullptr, "~40000\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::AmountOfCredit), 40000); }, 76, 4, "40000",
     kLightBlue},
    {"SixteenBitFieldClampsHigh", 'A', nullptr, "~40000\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::SecurityLevel), 32767); }, 8, 3, "32767",
     kLightBlue},
    {"SixteenBitFieldTakesNegative", 'R', nullptr, "~-9999\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::MailWaiting), -9999); }, 76, 8, "-9999",
     kLightBlue},
    {"DecimalPointGivesZero", 'K', nullptr, "~1.5\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::TimesOn), 0); }, 19, 7, "0", kLightBlue},
    {"FeedBackIsKeyQ", 'Q', nullptr, "~12\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::FeedbackSent), 12); }, 76, 7, "12",
     kLightBlue},
    {"FileNameUpperCased", '6', nullptr, "welcome.txt\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::MetInputFile), "WELCOME.TXT"); }, 39, 19,
     "WELCOME.TXT ", kLightBlue},
    {"UserStringKeepsCase", '1', nullptr, "Gold Member\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::UserDefinedString1), "Gold Member"); }, 26,
     13, "Gold Member", kLightBlue},
    {"EmptyTextStaysUnset", '5', nullptr, "\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::CityState), " "); }, 26, 17,
     std::string(1, kDash) + " ", kDarkGrey},
    {"ClearedTextIsUnset", '4', [](LevelRecord& r) { r.Set(LevelRecord::SysOpNote, "Hi"); }, "~~\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::SysOpNote), " "); }, 26, 16,
     std::string(1, kDash), kDarkGrey},
    {"GenderEnterKeepsRequirement", 'H', [](LevelRecord& r) { r.Set(LevelRecord::Gender, 'M'); }, "\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::Gender), 'M'); }, 73, 3, "M", kLightBlue},
    {"GenderBlankRemovesRequirement", 'H', [](LevelRecord& r) { r.Set(LevelRecord::Gender, 'M'); }, " \r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::Gender), ' '); }, 73, 3,
     std::string(1, kDash), kDarkGrey},
    {"GenderUpperCased", 'H', nullptr, "f\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::Gender), 'F'); }, 73, 3, "F", kLightBlue},
    {"DateTyped", 'E', nullptr, "061570\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::Birthdate), "06/15/70"); }, 55, 3,
     "06/15/70", kLightBlue},
    {"DefaultDateGrey", 'G', nullptr, "\x1b",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::LastOnDate), "01/01/01"); }, 55, 5,
     "01/01/01", kDarkGrey},
    {"ArFlagsToggle", 'C', nullptr, "ab@a\r",
     [](const LevelRecord& r) {
       // The script turns A and B on, F1 does nothing, and the second a turns A off again. Going
       // through all 26 letters also catches a flag changed by mistake.
       for (char l = 'A'; l <= 'Z'; ++l) EXPECT_EQ(r.Has(LevelRecord::ArFlags, l), l == 'B') << l;
     },
     14, 4, "-B--", kBlue},
    {"UserFlagsToggle", 'D', nullptr, "*4x\x1b",
     [](const LevelRecord& r) {
       // The row has 14 flag cells for 24 entries: '*' in the sixth cell is entry 5, but '4' in
       // the last cell is entry 23. The x has no flag and changes nothing.
       for (int e = 0; e < 24; ++e) EXPECT_EQ(r.Has(LevelRecord::UserFlags, e), e == 5 || e == 23) << e;
     },
     14, 5, "-----*----/---4", kBlue},
    {"ActionAndLine", '0', nullptr, "~2\rWelcome aboard\r",
     [](const LevelRecord& r) {
       // The first Enter stores the number and opens the line, the second stores the line.
       EXPECT_EQ(r.Get(LevelRecord::ActionTaken), 2);
       EXPECT_EQ(r.Get(LevelRecord::ActionStr), "Welcome aboard");
     },
     18, 23, "2  ", kLightBlue},
    {"ActionClampsAndEmptyLineUnset", '0', [](LevelRecord& r) { r.Set(LevelRecord::ActionStr, "x"); },
     "~300\r~\r",
     [](const LevelRecord& r) {
       // 300 is clamped to 255, the most this number takes. The Del after the first Enter belongs
       // to the line and removes its only character.
       EXPECT_EQ(r.Get(LevelRecord::ActionTaken), 255);
       EXPECT_EQ(r.Get(LevelRecord::ActionStr), " ");
     },
     18, 23, "255", kLightBlue},
    {"ActionEmptyIsZero", '0', [](LevelRecord& r) { r.Set(LevelRecord::ActionTaken, 7); }, "~\r\r",
     [](const LevelRecord& r) { EXPECT_EQ(r.Get(LevelRecord::ActionTaken), 0); }, 18, 23, "0",
     kLightBlue},
    {"ActionEnterTwiceKeepsBoth", '0',
     [](LevelRecord& r) {
       r.Set(LevelRecord::ActionTaken, 5);
       r.Set(LevelRecord::ActionStr, "Hello there");
     },
     "\r\r",
     [](const LevelRecord& r) {
       // Both fields are opened and left without an edit, so neither value may change.
       EXPECT_EQ(r.Get(LevelRecord::ActionTaken), 5);
       EXPECT_EQ(r.Get(LevelRecord::ActionStr), "Hello there");
     },
     27, 23, "Hello there", kLightBlue},
};

INSTANTIATE_TEST_SUITE_P(Fields, LevelFieldCases, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelFormTest, UnsetNumberOpensAsZero) {
  Edit('A', "\r");
  ASSERT_EQ(snap.shots.size(), 1u);
  // The open field shows the 0 that can be edited, not the dash of the closed form. Enter is the
  // only key, so there is one shot, taken before it was read.
  EXPECT_EQ(test::TextAt(snap.shots[0], 8, 3, 5), std::string("0") + std::string(4, kPad));
  EXPECT_TRUE(snap.shots[0].CursorVisible());
}

// The stored M is not offered for editing. Enter on the empty field therefore has to mean no
// change, and a typed blank is what removes the requirement.
TEST_F(LevelFormTest, GenderOpensEmpty) {
  rec.Set(LevelRecord::Gender, 'M');
  ShowLevel(ctx, rec, 0);
  Edit('H', "\r");
  ASSERT_EQ(snap.shots.size(), 1u);
  EXPECT_EQ(test::TextAt(snap.shots[0], 73, 3, 1), std::string(1, kPad));
}

TEST_F(LevelFormTest, ActionLineScrollsOverItsHundredFiftyCharacters) {
  const std::string line(150, 'x');
  // The first Enter passes the action number. The line is full after 150 characters, so the y
  // replaces the last x instead of making it longer.
  Edit('0', "\r" + line + "y\r");
  EXPECT_EQ(rec.Get(LevelRecord::ActionStr), std::string(149, 'x') + "y");
  // Once closed, the window shows the start of the line again; still scrolled to the end, it would
  // show the y. It covers columns 27 to 79.
  EXPECT_EQ(hs.Text(27, 23, 53), std::string(53, 'x'));
  EXPECT_EQ(hs.Text(80, 23, 1), " ");  // the window stops at its 53 cells
}

TEST_F(LevelFormTest, FlagRowsShowTogglesInEditColours) {
  Edit('C', "a\r");
  // One shot for each key: the second was taken when Enter was asked for, after the a had switched
  // its flag on.
  ASSERT_EQ(snap.shots.size(), 2u);
  // While open: present letters white, dashes light grey.
  EXPECT_EQ(test::TextAt(snap.shots[1], 14, 4, 3), "A--");
  EXPECT_EQ(snap.shots[1].AttrAt(14, 4), kWhite);
  EXPECT_EQ(snap.shots[1].AttrAt(15, 4), kLightGrey);
  // Afterwards: light blue on, blue dashes.
  EXPECT_EQ(hs.Attr(14, 4), kLightBlue);
  EXPECT_EQ(hs.Attr(15, 4), kBlue);

  Edit('D', "l\r");
  EXPECT_EQ(snap.shots.back().AttrAt(14, 5), kWhite);
  EXPECT_EQ(snap.shots.back().AttrAt(24, 5), kDarkGrey);  // the '/'
  EXPECT_EQ(hs.Text(14, 5, 15), "L---------/----");
  // Closing the row changes its colours as well as its text: the L was white in the last shot and
  // is light blue now.
  EXPECT_EQ(hs.Attr(14, 5), kLightBlue);
  EXPECT_EQ(hs.Attr(15, 5), kBlue);
}

TEST_F(LevelFormTest, EmptyFlagRowsShowDarkGreyDashes) {
  EXPECT_EQ(hs.Text(14, 4, 26), std::string(26, '-'));
  // Without a single flag set the dashes are dark grey, as for other unset values; one set flag
  // makes the remaining dashes blue.
  EXPECT_EQ(hs.Attr(14, 4), kDarkGrey);
  EXPECT_EQ(hs.Attr(39, 4), kDarkGrey);
  EXPECT_EQ(hs.Text(14, 5, 15), "----------/----");
  EXPECT_EQ(hs.Attr(14, 5), kDarkGrey);
}

TEST_F(LevelFormTest, KeysWithoutFieldChangeNothing) {
  const LevelRecord before = rec;
  // Field keys are matched as they stand: 'A' opens a field, 'a' does not. No script is queued,
  // and the empty list of shots shows that no key was even asked for.
  for (char key : {'!', ' ', '\r', 'a'}) EditLevelField(ctx, rec, key);
  EXPECT_EQ(rec, before);
  EXPECT_EQ(snap.shots.size(), 0u);
}

}  // namespace
}  // namespace vext
