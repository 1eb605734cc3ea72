// The editors of the level form's fields: numbers, texts, dates and the two flag
// rows, and the dispatch from a field key to its editor.
#include <algorithm>
#include <optional>
#include <string>

#include "core/strings.h"
#include "editor/field_editor.h"
#include "editor/levels_editor.h"

namespace vext {
namespace {

constexpr std::uint8_t kValueColour = 9;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kEsc = 0x1B;

void Blank(EditorContext& ctx, int x, int y, int width) {
  ctx.screen.video.SetCursor(x, y);
  WriteColour(ctx.screen, 0, 15, false, std::string(static_cast<std::size_t>(std::max(width, 0)), ' '));
}

void WriteValueAt(EditorContext& ctx, int x, int y, std::string_view text) {
  ctx.screen.video.SetCursor(x, y);
  WriteValue(ctx.screen, 0, kValueColour, false, text);
}

// Text cut at the end of its width cells, so the next label stays whole.
std::string_view InCells(std::string_view text, int width) {
  return text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}

// A number field of width cells: blanked, then the value (-1 as a grey dash).
void ShowNumber(EditorContext& ctx, int x, int y, int width, std::int32_t value) {
  Blank(ctx, x, y, width);
  WriteValueAt(ctx, x, y, InCells(IntToStr(value), width));
}

// Runs a number field of width characters over text; an empty field gives ifEmpty,
// a field left without an edit nullopt (stored, the value is shown again).
std::optional<std::int32_t> RunNumberField(EditorContext& ctx, std::string text,
                                           std::int32_t stored, int x, int y, int width,
                                           std::int32_t ifEmpty) {
  ShowCursor(ctx.screen);
  Blank(ctx, x, y, width);
  const bool edited = EditField(ctx, text, width, width, x, y, 'N', FieldPad);
  std::optional<std::int32_t> n;
  if (edited) n = text.empty() ? ifEmpty : WholeNumberValue(text);
  ShowNumber(ctx, x, y, width, n.value_or(stored));
  HideCursor(ctx.screen);
  return n;
}

// Reads one key; an extended key is read whole and gives 0.
std::uint8_t ReadOrdinaryKey(EditorContext& ctx) {
  std::uint8_t b = ctx.screen.ReadKeyByte();
  if (b == 0) {
    ctx.screen.ReadKeyByte();
    return 0;
  }
  return b;
}

std::uint8_t Upper(std::uint8_t c) {
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

// Toggles flags by key until Enter or Esc; elementOf gives the element of an
// upper-cased key, or -1.
template <typename Show, typename ElementOf>
void ToggleFlags(EditorContext& ctx, LevelRecord& rec, SetField set, Show show, ElementOf elementOf) {
  for (;;) {
    show(ctx, 15, 7, rec);
    std::uint8_t b = ReadOrdinaryKey(ctx);
    if (b == kEnter || b == kEsc) break;
    int element = elementOf(Upper(b));
    if (element >= 0) rec.Put(set, element, !rec.Has(set, element));
  }
  show(ctx, 9, 1, rec);
}

int UserFlagElement(std::uint8_t key) {
  switch (key) {
    case 'L': return 0;
    case 'C': return 1;
    case 'V': return 2;
    case 'U': return 3;
    case 'A': return 4;
    case '*': return 5;
    case 'P': return 6;
    case 'E': return 7;
    case 'K': return 8;
    case 'M': return 9;
    case '1': return 20;
    case '2': return 21;
    case '3': return 22;
    case '4': return 23;
    default: return -1;
  }
}

}  // namespace

std::optional<std::int32_t> EditLevelNumber(EditorContext& ctx, std::int32_t value, int x, int y) {
  // An unset requirement opens as "0", ready to be typed over.
  return RunNumberField(ctx, value == -1 ? "0" : IntToStr(value), value, x, y, 5, -1);
}

std::optional<std::int32_t> EditActionNumber(EditorContext& ctx, std::uint8_t value, int x, int y) {
  return RunNumberField(ctx, IntToStr(value), value, x, y, 3, 0);
}

std::optional<std::string> EditLevelText(EditorContext& ctx, std::string_view value, int x, int y,
                                         int width, int maxLen, bool upper) {
  ShowCursor(ctx.screen);
  std::string text = value == " " ? std::string() : std::string(value);
  Blank(ctx, x, y, width);
  std::optional<std::string> result;
  if (EditField(ctx, text, width, maxLen, x, y, 'T', FieldPad)) {
    if (upper) UpperCaseInPlace(text);
    if (text.empty()) text = " ";
    result = text;
  }
  Blank(ctx, x, y, width);
  WriteValueAt(ctx, x, y, InCells(result ? *result : value, width));
  HideCursor(ctx.screen);
  return result;
}

std::optional<std::string> EditLevelDate(EditorContext& ctx, std::string_view value, int x, int y) {
  std::string text(value);
  Blank(ctx, x, y, 8);
  const bool edited = EditDate(ctx, text, x, y);
  Blank(ctx, x, y, 8);
  WriteValueAt(ctx, x, y, InCells(text, 8));
  if (!edited) return std::nullopt;
  return text;
}

void EditArFlags(EditorContext& ctx, LevelRecord& rec) {
  ToggleFlags(ctx, rec, LevelRecord::ArFlags, ShowArFlags,
              [](std::uint8_t key) { return key >= 'A' && key <= 'Z' ? int{key} : -1; });
}

void EditUserFlags(EditorContext& ctx, LevelRecord& rec) {
  ToggleFlags(ctx, rec, LevelRecord::UserFlags, ShowUserFlags, UserFlagElement);
}

void EditLevelField(EditorContext& ctx, LevelRecord& rec, char key) {
  const LevelFieldSpec* f = FindLevelField(key);
  if (!f) return;
  // A field left without an edit writes nothing back: a stored value wider than the
  // field, or outside the range a typed one is clamped to, stays as it is.
  switch (f->kind) {
    case LevelFieldKind::Number16:
      if (auto n = EditLevelNumber(ctx, rec.Get(f->number16), f->x, f->y)) {
        const std::int32_t clamped = std::clamp(*n, kNumber16Min, kNumber16Max);
        rec.Set(f->number16, static_cast<std::int16_t>(clamped));
        ShowNumber(ctx, f->x, f->y, 5, clamped);  // the stored value, should it have been clamped
      }
      break;
    case LevelFieldKind::Number32:
      if (auto n = EditLevelNumber(ctx, rec.Get(f->number32), f->x, f->y)) rec.Set(f->number32, *n);
      break;
    case LevelFieldKind::Text:
      if (auto t = EditLevelText(ctx, rec.Get(f->text), f->x, f->y, f->width, f->maxLen, f->upper))
        rec.Set(f->text, *t);
      break;
    case LevelFieldKind::Date:
      if (auto d = EditLevelDate(ctx, rec.Get(f->text), f->x, f->y)) rec.Set(f->text, *d);
      break;
    case LevelFieldKind::Gender: {
      // Opens empty: the character typed is the requirement, a blank removes it.
      ShowCursor(ctx.screen);
      std::string g;
      Blank(ctx, f->x, f->y, 1);
      if (EditField(ctx, g, 1, 1, f->x, f->y, 'T', FieldPad)) {
        UpperCaseInPlace(g);
        rec.Set(LevelRecord::Gender, static_cast<std::uint8_t>(g.empty() ? ' ' : g[0]));
      }
      Blank(ctx, f->x, f->y, 1);
      WriteValueAt(ctx, f->x, f->y, std::string(1, static_cast<char>(rec.Get(LevelRecord::Gender))));
      HideCursor(ctx.screen);
      break;
    }
    case LevelFieldKind::ArFlags: EditArFlags(ctx, rec); break;
    case LevelFieldKind::UserFlags: EditUserFlags(ctx, rec); break;
    case LevelFieldKind::Action: {
      if (auto n = EditActionNumber(ctx, rec.Get(LevelRecord::ActionTaken), f->x, f->y)) {
        const std::int32_t clamped = std::clamp(*n, kActionMin, kActionMax);
        rec.Set(LevelRecord::ActionTaken, static_cast<std::uint8_t>(clamped));
        ShowNumber(ctx, f->x, f->y, 3, clamped);
      }
      if (auto t = EditLevelText(ctx, rec.Get(LevelRecord::ActionStr), kActionStrX, f->y,
                                 kActionStrWidth, kActionStrMaxLen, false))
        rec.Set(LevelRecord::ActionStr, *t);
      break;
    }
  }
}

}  // namespace vext
