// The levels setup editor: one conditional level at a time on a full-screen form,
// each field edited in place by its key (A to Z, 0 to 9). Only the shown record is in
// memory; it is written back to VEXTLEVS.DAT after every ordinary key, and
// LevelCount of the setup follows every level added or deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/fixed_record.h"
#include "core/level_record.h"
#include "core/screen.h"
#include "editor/editor_context.h"

namespace vext {

// Runs the levels editor until Esc.
void LevelsEditor(EditorContext& ctx);

// ---- The form ----

// The form without values: title bar, every label with its key, the indicator bar.
const ScreenImage& LevelsScreen();

// The hint of the form's bar (the arrows are CP437 1Bh and 1Ah).
constexpr std::string_view kLevelsHint =
    "[\x1B/\x1A/Home/End] Move  [F2] New  [F3] Delete  [A-0] Edit";
constexpr std::string_view kDeleteLevelQuestion = "Delete This Entry? [Y/N]";

enum class LevelFieldKind { Number16, Number32, Text, Date, Gender, ArFlags, UserFlags, Action };

// One field of the form: its key, label, value position and where it lives in the
// record (the member that matches the kind).
struct LevelFieldSpec {
  char key;
  std::string_view label;
  LevelFieldKind kind;
  int x;
  int y;
  Int16Field number16{};
  Int32Field number32{};
  TextField text{};
  int width = 0;
  int maxLen = 0;
  bool upper = false;
};

// Every field in key order A..Z, 1..9, 0.
std::span<const LevelFieldSpec> LevelFields();
// The field of an upper-case key, or nullptr.
const LevelFieldSpec* FindLevelField(char key);

// The key "0" field's second value, the action line: 53 cells of up to 150.
constexpr int kActionStrX = 27;
constexpr int kActionStrWidth = 53;
constexpr int kActionStrMaxLen = 150;

// Typed numbers that do not fit a narrow field are clamped to its range.
constexpr std::int32_t kNumber16Min = -9999;
constexpr std::int32_t kNumber16Max = 32767;
constexpr std::int32_t kActionMin = 0;
constexpr std::int32_t kActionMax = 255;

// Copies the form to the screen and writes every value of rec and the indicator
// "position + 1 of LevelCount".
void ShowLevel(EditorContext& ctx, const LevelRecord& rec, std::int16_t position);
// The indicator on row 25; numbers above 99 widen it rightwards.
void ShowLevelIndicator(EditorContext& ctx, std::int32_t number, std::int32_t count);
// The column where the hint starts, right of the indicator.
int LevelHintColumn(std::int32_t number, std::int32_t count);
// The 26 letters of ArFlags from (14, 4); an empty set shows in dark grey when onColour
// is 9.
void ShowArFlags(EditorContext& ctx, std::uint8_t onColour, std::uint8_t offColour,
                 const LevelRecord& rec);
// The 14 flags of UserFlags and the '/' between M and 1 from (14, 5).
void ShowUserFlags(EditorContext& ctx, std::uint8_t onColour, std::uint8_t offColour,
                   const LevelRecord& rec);

// ---- The field editors ----

// Edits the field of key (upper case) in rec; any other key changes nothing.
void EditLevelField(EditorContext& ctx, LevelRecord& rec, char key);
// The field editors give nullopt for a field left without an edit (Enter or Esc
// alone): nothing is to be written back, and the stored value is shown again.
// Five-character number field; -1 when left empty, a text that is no whole number 0.
std::optional<std::int32_t> EditLevelNumber(EditorContext& ctx, std::int32_t value, int x, int y);
// Three-character number field; 0 when left empty.
std::optional<std::int32_t> EditActionNumber(EditorContext& ctx, std::uint8_t value, int x, int y);
// Text field; " " (not set) opens empty and an emptied field gives " ".
std::optional<std::string> EditLevelText(EditorContext& ctx, std::string_view value, int x, int y,
                                         int width, int maxLen, bool upper);
// MM/DD/YY date field.
std::optional<std::string> EditLevelDate(EditorContext& ctx, std::string_view value, int x, int y);
// Toggle rows: letters (ArFlags) or the access flags (UserFlags) until Enter or Esc.
void EditArFlags(EditorContext& ctx, LevelRecord& rec);
void EditUserFlags(EditorContext& ctx, LevelRecord& rec);

}  // namespace vext
