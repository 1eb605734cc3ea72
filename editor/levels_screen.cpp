// The level form: its fields, the picture painted once from them, and the drawing of
// one level's values over it.
#include <algorithm>
#include <array>
#include <string>

#include "core/strings.h"
#include "editor/levels_editor.h"
#include "editor/image_paint.h"

namespace vext {
namespace {

using K = LevelFieldKind;
using L = LevelRecord;

// Colours are numbers from the 16-colour text palette. level_form.cpp keeps its own constant for
// the value colour, and the two must agree or a field would change colour once it has been edited.
constexpr std::uint8_t kValueColour = 9;  // light blue
constexpr std::uint8_t kLabelColour = 7;
constexpr std::uint8_t kDarkGrey = 8;

// Ditto marks under the words of "User Defined Strings".
constexpr std::string_view kDitto = " \"      \"       \"   ";

// The table drives both the painted labels and the drawn values, in the key order that LevelFields
// promises. x and y are the first cell of the value; the label is placed leftwards from there. An
// entry sets only the record member that its kind reads, and the others keep their defaults.
constexpr std::array<LevelFieldSpec, 36> kFields{{
    {.key = 'A', .label = "SL", .kind = K::Number16, .x = 8, .y = 3, .number16 = L::SecurityLevel},
    {.key = 'B', .label = "DSL", .kind = K::Number16, .x = 21, .y = 3, .number16 = L::DLSecurityLevel},
    {.key = 'C', .label = "AR Flags", .kind = K::ArFlags, .x = 14, .y = 4},
    {.key = 'D', .label = "AC Flags", .kind = K::UserFlags, .x = 14, .y = 5},
    {.key = 'E', .label = "BirthDate", .kind = K::Date, .x = 55, .y = 3, .text = L::Birthdate},
    {.key = 'F', .label = "First On", .kind = K::Date, .x = 55, .y = 4, .text = L::FirstOnDate},
    {.key = 'G', .label = "Last On", .kind = K::Date, .x = 55, .y = 5, .text = L::LastOnDate},
    {.key = 'H', .label = "Sex", .kind = K::Gender, .x = 73, .y = 3},
    {.key = 'I', .label = "Credit", .kind = K::Number32, .x = 76, .y = 4, .number32 = L::AmountOfCredit},
    {.key = 'J', .label = "Debit", .kind = K::Number32, .x = 76, .y = 5, .number32 = L::AmountOfDebit},
    {.key = 'K', .label = "Logged On", .kind = K::Number32, .x = 19, .y = 7, .number32 = L::TimesOn},
    {.key = 'L', .label = "Total Time On", .kind = K::Number32, .x = 19, .y = 8, .number32 = L::TotalTimeOn},
    {.key = 'M', .label = "On Today", .kind = K::Number16, .x = 37, .y = 7, .number16 = L::TimesOnToday},
    {.key = 'N', .label = "Illegal", .kind = K::Number16, .x = 37, .y = 8, .number16 = L::IllegalLogons},
    {.key = 'O', .label = "Total Posts", .kind = K::Number32, .x = 58, .y = 7, .number32 = L::MessagePosts},
    {.key = 'P', .label = "Email Sent", .kind = K::Number32, .x = 58, .y = 8, .number32 = L::EmailSent},
    {.key = 'Q', .label = "FeedBack", .kind = K::Number32, .x = 76, .y = 7, .number32 = L::FeedbackSent},
    {.key = 'R', .label = "Waiting", .kind = K::Number16, .x = 76, .y = 8, .number16 = L::MailWaiting},
    {.key = 'S', .label = "Uploads", .kind = K::Number32, .x = 15, .y = 10, .number32 = L::NumberOfUploads},
    {.key = 'T', .label = "Downloads", .kind = K::Number32, .x = 15, .y = 11, .number32 = L::NumberOfDownloads},
    {.key = 'U', .label = "ULk", .kind = K::Number32, .x = 29, .y = 10, .number32 = L::UploadsInK},
    {.key = 'V', .label = "DLk", .kind = K::Number32, .x = 29, .y = 11, .number32 = L::DownloadsInK},
    {.key = 'W', .label = "DL Today", .kind = K::Number32, .x = 50, .y = 10, .number32 = L::FilesDwnldedToday},
    {.key = 'X', .label = "DLk Today", .kind = K::Number32, .x = 50, .y = 11, .number32 = L::KBytesDwnldedToday},
    {.key = 'Y', .label = "TimeBank", .kind = K::Number32, .x = 76, .y = 10, .number32 = L::MinsInBank},
    {.key = 'Z', .label = "Added Today", .kind = K::Number32, .x = 76, .y = 11, .number32 = L::AddedToday},
    {.key = '1', .label = "User Defined Strings", .kind = K::Text, .x = 26, .y = 13,
     .text = L::UserDefinedString1, .width = 35, .maxLen = 35},
    {.key = '2', .label = kDitto, .kind = K::Text, .x = 26, .y = 14, .text = L::UserDefinedString2,
     .width = 35, .maxLen = 35},
    {.key = '3', .label = kDitto, .kind = K::Text, .x = 26, .y = 15, .text = L::UserDefinedString3,
     .width = 35, .maxLen = 35},
    {.key = '4', .label = "Sysop Note", .kind = K::Text, .x = 26, .y = 16, .text = L::SysOpNote,
     .width = 35, .maxLen = 35},
    {.key = '5', .label = "City State", .kind = K::Text, .x = 26, .y = 17, .text = L::CityState,
     .width = 30, .maxLen = 30},
    {.key = '6', .label = "Level requirements met Input", .kind = K::Text, .x = 39, .y = 19,
     .text = L::MetInputFile, .width = 40, .maxLen = 40, .upper = true},
    {.key = '7', .label = "Level requirements met Output", .kind = K::Text, .x = 39, .y = 20,
     .text = L::MetOutputFile, .width = 40, .maxLen = 40, .upper = true},
    {.key = '8', .label = "Level requirements NOT met Input", .kind = K::Text, .x = 39, .y = 21,
     .text = L::NotMetInputFile, .width = 40, .maxLen = 40, .upper = true},
    {.key = '9', .label = "Level requirements NOT met Output", .kind = K::Text, .x = 39, .y = 22,
     .text = L::NotMetOutputFile, .width = 40, .maxLen = 40, .upper = true},
    {.key = '0', .label = "Action Taken", .kind = K::Action, .x = 18, .y = 23},
}};

// A label ending in ": " just before the value column: "▐k▌Label: ". key 0 means a
// label without a key.
void PaintLabel(ScreenImage& image, char key, std::string_view label, int valueX, int y) {
  // Worked backwards from the value: two cells go to the colon and a blank, three more to the key
  // box. "SL" with its value at column 8 starts at 4, so the box takes 1 to 3, the colon 6, and 7
  // stays blank. The label of key '9' has 33 characters and its value at 39, which also puts its
  // box at column 1: it cannot grow unless the value moves right.
  int x = valueX - static_cast<int>(label.size()) - 2;
  if (key) {
    x -= 3;
    PaintText(image, x, y, "\xDE", Attr(9, 0));
    PaintText(image, x + 1, y, std::string(1, key), Attr(15, 1));
    PaintText(image, x + 2, y, "\xDD", Attr(kDarkGrey, 0));
    x += 3;
  }
  PaintText(image, x, y, label, Attr(kLabelColour, 0));
  PaintText(image, x + static_cast<int>(label.size()), y, ":", Attr(kDarkGrey, 0));
}

ScreenImage BuildLevelsScreen() {
  ScreenImage image{};
  // The whole picture gets grey-on-black blanks first; everything below paints over them, so this
  // has to stay the first step.
  for (int y = 1; y <= kScreenRows; ++y) PaintText(image, 1, y, std::string(80, ' '), Attr(7, 0));
  constexpr std::string_view title = "Vextril Conditional Upgrades Level Editor";
  PaintText(image, 1, 1, std::string(80, ' '), Attr(15, 1));
  // The 41 characters of the title leave 39 cells, halved to 19, so it starts at column 20.
  PaintText(image, 1 + (80 - static_cast<int>(title.size())) / 2, 1, title, Attr(15, 1));
  // Rules between the groups of fields.
  for (int y : {6, 9, 12, 18}) PaintText(image, 1, y, std::string(80, '\xC4'), Attr(kDarkGrey, 0));
  for (const LevelFieldSpec& f : kFields) PaintLabel(image, f.key, f.label, f.x, f.y);
  PaintLabel(image, 0, "Str", kActionStrX, 23);
  PaintText(image, 1, 25, std::string(80, ' '), Attr(7, 1));
  // Columns 3, 4, 6 and 7 are left blank for the digits that ShowLevelIndicator fills in while
  // both numbers have at most two.
  PaintText(image, 2, 25, "[  /  ]", Attr(0, 1));
  return image;
}

void WriteAt(EditorContext& ctx, int x, int y, std::uint8_t fg, std::uint8_t bg, std::string_view text) {
  ctx.screen.video.SetCursor(x, y);
  WriteColour(ctx.screen, bg, fg, false, text);
}

// A value in its own cells: cut at their end, so a stored value wider than its field
// does not run over the next label.
void WriteValueAt(EditorContext& ctx, int x, int y, int cells, std::string_view text) {
  ctx.screen.video.SetCursor(x, y);
  // A text shorter than its cells is written as it is, without padding, so the cells must already
  // be blank. A longer one loses its tail on the screen only: 1234567 in a number field shows as
  // 12345.
  WriteValue(ctx.screen, 0, kValueColour, false, text.substr(0, static_cast<std::size_t>(cells)));
}

// The same widths that EditLevelNumber, EditLevelDate and EditActionNumber blank and redraw. Wider
// ones here would leave characters behind when a field is edited.
constexpr int kNumberCells = 5, kDateCells = 8, kActionCells = 3;

// Each position: its character in onColour when present, else '-' in offColour.
void ShowFlagRow(EditorContext& ctx, int x, int y, std::uint8_t on, std::uint8_t off,
                 bool present, char ch) {
  PutCharAt(ctx.screen, x, y, static_cast<std::uint8_t>(present ? ch : '-'), present ? on : off, 0);
}

// The access flags as shown, with their set elements.
struct UserFlag {
  char ch;
  int element;
};
// Listed in screen order. The pairs repeat those in UserFlagElement of level_form.cpp and must
// match them, or a key would toggle a different flag from the one shown. The elements jump from 9
// to 20 between 'M' and '1'.
constexpr std::array<UserFlag, 14> kUserFlags{{{'L', 0}, {'C', 1}, {'V', 2}, {'U', 3}, {'A', 4},
                                               {'*', 5}, {'P', 6}, {'E', 7}, {'K', 8}, {'M', 9},
                                               {'1', 20}, {'2', 21}, {'3', 22}, {'4', 23}}};

std::string IndicatorText(std::int32_t number, std::int32_t count) {
  return "[" + IntToStr(number) + "/" + IntToStr(count) + "]";
}

// Shared by ShowLevelIndicator and LevelHintColumn, so that the hint's start always fits the form
// of indicator drawn: 99 of 99 is narrow, 99 of 100 is not.
bool NarrowIndicator(std::int32_t number, std::int32_t count) {
  return number >= 0 && number <= 99 && count >= 0 && count <= 99;
}

}  // namespace

std::span<const LevelFieldSpec> LevelFields() { return kFields; }

// The match is exact, so a letter has to be upper-cased by the caller. The pointer leads into the
// constant table and stays valid for the whole run.
const LevelFieldSpec* FindLevelField(char key) {
  auto it = std::find_if(kFields.begin(), kFields.end(),
                         [key](const LevelFieldSpec& f) { return f.key == key; });
  return it == kFields.end() ? nullptr : &*it;
}

const ScreenImage& LevelsScreen() {
  // Built on the first call and kept, so later levels only copy the finished picture.
  static const ScreenImage image = BuildLevelsScreen();
  return image;
}

void ShowArFlags(EditorContext& ctx, std::uint8_t onColour, std::uint8_t offColour,
                 const LevelRecord& rec) {
  // Colour 9 marks the resting view. ToggleFlags passes 15 and 7 while the row is being edited, so
  // an empty set keeps its lighter dashes until editing ends.
  if (onColour == 9 && rec.IsEmpty(LevelRecord::ArFlags)) offColour = kDarkGrey;
  // The set element is the character code of the letter, the same value EditArFlags toggles. The
  // row covers columns 14 to 39; its start is fixed here, so moving the field in the table alone
  // would move only the label.
  for (int i = 0; i < 26; ++i)
    ShowFlagRow(ctx, 14 + i, 4, onColour, offColour, rec.Has(LevelRecord::ArFlags, 'A' + i),
                static_cast<char>('A' + i));
}

void ShowUserFlags(EditorContext& ctx, std::uint8_t onColour, std::uint8_t offColour,
                   const LevelRecord& rec) {
  if (onColour == 9 && rec.IsEmpty(LevelRecord::UserFlags)) offColour = kDarkGrey;
  int x = 14;
  for (const UserFlag& f : kUserFlags) {
    // The slash takes a cell of its own before the first digit flag: L to M fill columns 14 to 23,
    // the slash is at 24, and 1 to 4 follow at 25 to 28.
    if (f.element == 20) PutCharAt(ctx.screen, x++, 5, '/', kDarkGrey, 0);
    ShowFlagRow(ctx, x++, 5, onColour, offColour, rec.Has(LevelRecord::UserFlags, f.element), f.ch);
  }
}

void ShowLevelIndicator(EditorContext& ctx, std::int32_t number, std::int32_t count) {
  if (NarrowIndicator(number, count)) {
    // Right-aligns each number in the two cells the picture leaves for it: level 3 of 12 puts "3"
    // at column 4 and "12" at 6, giving "[ 3/12]". Only digits are written, so the brackets and
    // blanks must already be on the screen.
    WriteAt(ctx, number > 9 ? 3 : 4, 25, 15, 1, IntToStr(number));
    WriteAt(ctx, count > 9 ? 6 : 7, 25, 15, 1, IntToStr(count));
    return;
  }
  // Wider numbers get a bracket of their own size instead of running over it.
  WriteAt(ctx, 2, 25, 0, 1, "[");
  WriteAt(ctx, 3, 25, 15, 1, IntToStr(number));
  // These writes set no position and continue where the one before left the cursor, so their order
  // is the layout.
  WriteColour(ctx.screen, 1, 0, false, "/");
  WriteColour(ctx.screen, 1, 15, false, IntToStr(count));
  WriteColour(ctx.screen, 1, 0, false, "]");
}

int LevelHintColumn(std::int32_t number, std::int32_t count) {
  if (NarrowIndicator(number, count)) return 10;
  // The indicator starts at column 2 and one blank follows it: "[100/100]" has 9 characters and
  // ends at 10, so the hint starts at 12. "[5/100]" has 7 and gives 10, the same as the narrow
  // form.
  return std::max(10, 2 + static_cast<int>(IndicatorText(number, count).size()) + 1);
}

void ShowLevel(EditorContext& ctx, const LevelRecord& rec, std::int16_t position) {
  // Copying the picture first clears the previous level's values, which the unpadded writes below
  // rely on. It also wipes the hint from row 25, so the caller has to write that again afterwards,
  // as LevelsSession::Show does.
  ShowImage(ctx.screen, LevelsScreen().data(), kScreenBytes);
  for (const LevelFieldSpec& f : kFields) {
    switch (f.kind) {
      case K::Number16: WriteValueAt(ctx, f.x, f.y, kNumberCells, IntToStr(rec.Get(f.number16))); break;
      case K::Number32: WriteValueAt(ctx, f.x, f.y, kNumberCells, IntToStr(rec.Get(f.number32))); break;
      case K::Text: WriteValueAt(ctx, f.x, f.y, f.width, rec.Get(f.text)); break;
      case K::Date: WriteValueAt(ctx, f.x, f.y, kDateCells, rec.Get(f.text)); break;
      case K::Gender:
        WriteValueAt(ctx, f.x, f.y, 1, std::string(1, static_cast<char>(rec.Get(LevelRecord::Gender))));
        break;
      case K::ArFlags: ShowArFlags(ctx, 9, 1, rec); break;
      case K::UserFlags: ShowUserFlags(ctx, 9, 1, rec); break;
      case K::Action:
        WriteValueAt(ctx, f.x, f.y, kActionCells, IntToStr(rec.Get(LevelRecord::ActionTaken)));
        WriteValueAt(ctx, kActionStrX, f.y, kActionStrWidth, rec.Get(LevelRecord::ActionStr));
        break;
    }
  }
  // position counts from 0 and the indicator from 1. The count comes from the setup, so it must be
  // updated before the form is redrawn.
  ShowLevelIndicator(ctx, position + 1, ctx.LevelCount());
}

}  // namespace vext
