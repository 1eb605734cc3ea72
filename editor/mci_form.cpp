// The box that adds or edits one MCI code, and the data item picker it opens on "?".
#include <algorithm>
#include <limits>
#include <string>

#include "core/strings.h"
#include "editor/field_editor.h"
#include "editor/hint_line.h"
#include "editor/mci_editor.h"
#include "platform/dos_error.h"
#include "platform/scan_code.h"

namespace vext {

namespace {

constexpr std::uint8_t kEsc = 0x1B, kEnter = 0x0D;
constexpr int kFirstItem = 1, kLastItem = 600;
constexpr int kFileItem = 150;
constexpr int kItemCells = 3, kBaseNameCells = 8;

// The picker's window and the rectangle it saves (one column wider on the left).
constexpr int kPickerLeft = 25, kPickerTop = 5, kPickerBottom = 21, kPickerRows = 15;
constexpr int kPickerSaveLeft = 24, kPickerSaveRight = 60;

void WriteAt(EditorContext& ctx, int x, int y, std::uint8_t bg, std::uint8_t fg,
             std::string_view text) {
  ctx.screen.video.SetCursor(x, y);
  WriteColour(ctx.screen, bg, fg, false, text);
}

std::uint8_t ReadKey(EditorContext& ctx, bool& extended) {
  std::uint8_t key = ctx.screen.ReadKeyByte();
  extended = key == 0;
  if (extended) key = ctx.screen.ReadKeyByte();
  return key;
}

// Stores a base name with the unused bytes of the field cleared, so no earlier name
// lingers in the file.
void SetBaseName(MciRecord& rec, std::string_view name) {
  std::fill(rec.bytes.begin() + MciRecord::FileBaseName.offset, rec.bytes.end(), 0);
  rec.Set(MciRecord::FileBaseName, name);
}

}  // namespace

void AddMci(EditorContext& ctx) {
  // Positions and counts are 16-bit: a full file takes no new code.
  if (ctx.MciCount() >= std::numeric_limits<std::int16_t>::max()) {
    Beep(ctx.screen, 100, 20);
    return;
  }
  DrawMciForm(ctx);
  WriteHintLine(ctx, 3, 25, " Add MCI");
  std::string text;
  do {
    EditField(ctx, text, 2, 2, 37, 11, 'M', FieldPad);
  } while (text.size() == 1);
  if (text.empty()) return;

  WriteAt(ctx, 37, 11, 0, 15, "  ");
  const std::string letters = UpperCase(text);
  WriteAt(ctx, 37, 11, 0, 9, letters);

  MciRecord rec;
  rec.Set(MciRecord::Letters, letters);
  rec.Set(MciRecord::ItemNumber, 0);
  SetBaseName(rec, "");
  std::int16_t count = ctx.MciCount();
  const std::int16_t position = InsertMciRecord(rec, count);
  ctx.SetMciCount(count);
  EditMciEntry(ctx, position);
}

void EditMciEntry(EditorContext& ctx, std::int16_t position) {
  MciRecord rec;
  rec.Set(MciRecord::Letters, "  ");
  rec.Set(MciRecord::ItemNumber, 0);
  // Writing back at a position that holds no record (a count out of step with the
  // file, or a partial record) would grow the file out of order: nothing to edit.
  try {
    if (!ReadMciRecord(position, rec)) return;
  } catch (const DosError& e) {
    if (e.code() != kDosReadPastEnd) throw;
    return;
  }

  // Fields left without an edit write nothing back: an item wider than its three
  // cells (32767) or a longer base name stays as stored.
  bool changed = false;
  for (;;) {
    DrawMciForm(ctx);
    WriteAt(ctx, 37, 11, 0, 15, PadRight(rec.Get(MciRecord::Letters), 2, ' '));
    ctx.screen.video.SetCursor(30, 14);
    ItemCaption(ctx, rec, 15, 0);

    std::string text = IntToStr(rec.Get(MciRecord::ItemNumber));
    const bool edited = EditField(ctx, text, kItemCells, kItemCells, 24, 14, 'N', FieldPad);
    WriteAt(ctx, 24, 14, 0, 15, "   ");
    WriteAt(ctx, 24, 14, 0, 15, PadRight(text, kItemCells, ' '));
    if (!edited) break;

    if (!text.empty() && text[0] == '?') {
      const std::int16_t chosen = ItemPicker(ctx);
      if (chosen != -1) {
        rec.Set(MciRecord::ItemNumber, chosen);
        changed = true;
      }
      continue;
    }
    // Three characters hold -99..999; anything else is not a whole number and gives 0.
    const std::int32_t value = WholeNumberValue(text);
    rec.Set(MciRecord::ItemNumber,
            static_cast<std::int16_t>(value >= -32768 && value <= 32767 ? value : 0));
    changed = true;
    break;
  }

  if (rec.Get(MciRecord::ItemNumber) == kFileItem) {
    std::string name = rec.Get(MciRecord::FileBaseName);
    const std::string blanks(28, ' ');
    WriteAt(ctx, 30, 14, 0, 15, blanks);
    if (EditField(ctx, name, kBaseNameCells, kBaseNameCells, 30, 14, 'A', FieldPad)) {
      name = UpperCase(name);
      SetBaseName(rec, name);
      changed = true;
    }
    WriteAt(ctx, 30, 14, 0, 15, blanks);
    WriteAt(ctx, 30, 14, 0, 15, PadRight(rec.Get(MciRecord::FileBaseName), kBaseNameCells, ' '));
  } else if (changed) {
    SetBaseName(rec, "");
  }
  if (changed) WriteMciRecord(position, rec);
}

std::int16_t PickerMove(std::int16_t current, std::uint8_t scanCode) {
  const int c = current;
  int next = c;
  switch (scanCode) {
    case scan::Up:
      // Each gap of the catalogue is jumped to the last named item before it.
      switch (c) {
        case 60: next = 45; break;
        case 74: next = 68; break;
        case 150: next = 129; break;
        case 200: next = 150; break;
        case 401: next = 381; break;
        case 500: next = 410; break;
        default: next = c > kFirstItem ? c - 1 : kFirstItem; break;
      }
      break;
    case scan::Down:
      if (c < kLastItem) next = c + 1;
      break;
    case scan::PgUp:
      if (c == 150)
        next = 115;
      else if (c >= 200 && c <= 215)
        next = 116;
      else if (c >= 401 && c <= 410)
        next = 367;
      else if (c == 500)
        next = 401;
      else if (c <= 15)
        next = kFirstItem;
      else
        next = c - 15;
      break;
    case scan::PgDn:
      next = c < 571 ? c + 15 : 586;
      break;
    case scan::Home:
      next = kFirstItem;
      break;
    case scan::End:
      next = kLastItem;
      break;
    default:
      break;
  }
  return static_cast<std::int16_t>(next);
}

void DrawPickerPage(EditorContext& ctx, std::int16_t& current) {
  const std::string rule(35, '\xC4');
  WriteAt(ctx, kPickerLeft, kPickerTop, 0, 8, rule);
  // The file item has no fixed name; the picker shows it with a stand-in base name.
  MciRecord anyFile;
  anyFile.Set(MciRecord::FileBaseName, "Any FILE");
  int item = current;
  for (int j = 1; j <= kPickerRows; ++j) {
    std::string caption = ItemCaptionText(item, anyFile);
    while (caption[0] == '<' && item < kLastItem) caption = ItemCaptionText(++item, anyFile);
    if (j == 1) current = static_cast<std::int16_t>(item);
    const bool first = j == 1;
    const std::uint8_t edge = first ? 9 : 15;
    const std::uint8_t numberFg = first ? 15 : 8;
    const std::uint8_t numberBg = first ? 1 : 7;
    const int y = kPickerTop + j;
    WriteAt(ctx, kPickerLeft, y, 0, edge, "\xDE");
    WriteColour(ctx.screen, numberBg, numberFg, false, PadRight(IntToStr(item), 3, ' '));
    WriteAt(ctx, kPickerLeft + 4, y, 0, 8, "\xDD");
    WriteColour(ctx.screen, numberBg, edge, false, "\xDD");
    ctx.screen.video.SetCursor(kPickerLeft + 6, y);
    WriteListLine(ctx.screen, first ? 2 : 1, caption + " ");
    WriteColour(ctx.screen, 0, 8, false, "\xDD");
    ++item;
  }
  WriteAt(ctx, kPickerLeft, kPickerBottom, 0, 8, rule);
}

std::int16_t ItemPicker(EditorContext& ctx) {
  HideCursor(ctx.screen);
  std::int16_t current = kFirstItem;
  ScreenImage saved{};
  SaveScreenRect(ctx.screen, kPickerSaveLeft, kPickerTop, kPickerSaveRight, kPickerBottom, saved);
  std::int16_t result = -1;
  for (;;) {
    DrawPickerPage(ctx, current);
    bool extended = false;
    const std::uint8_t key = ReadKey(ctx, extended);
    if (extended) {
      current = PickerMove(current, key);
    } else if (key == kEnter) {
      result = current;
      break;
    } else if (key == kEsc) {
      break;
    }
  }
  ShowCursor(ctx.screen);
  RestoreScreenRect(ctx.screen, kPickerSaveLeft, kPickerTop, kPickerSaveRight, kPickerBottom,
                    saved);
  return result;
}

}  // namespace vext
