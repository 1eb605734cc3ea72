// The MCI list: two columns of 21 slots over VEXTMCI.DAT, a highlight moved by the
// keys, and F2/F3/Enter to insert, delete and edit. The page is always read from the
// file, so the screen shows what the file holds.
#include <algorithm>
#include <array>
#include <string>

#include "core/catalogue.h"
#include "core/strings.h"
#include "editor/check_screen.h"
#include "editor/hint_line.h"
#include "editor/mci_editor.h"
#include "editor/mci_preview.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "platform/scan_code.h"

namespace vext {

namespace {

constexpr const char* kMciFile = "VEXTMCI.DAT";
constexpr std::uint8_t kEsc = 0x1B, kEnter = 0x0D;

// The background comes before the text colour here, as in WriteColour, but SlotCaption and
// ItemCaption take them the other way round. Both are std::uint8_t, so the compiler does not
// notice a swap.
void WriteAt(EditorContext& ctx, int x, int y, std::uint8_t bg, std::uint8_t fg,
             std::string_view text) {
  ctx.screen.video.SetCursor(x, y);
  WriteColour(ctx.screen, bg, fg, false, text);
}

// Letters as shown: always two cells, so a damaged record leaves nothing stale behind.
std::string ShownLetters(const MciRecord& rec) {
  return PadRight(rec.Get(MciRecord::Letters), 2, ' ');
}

// The count as the list uses it; a damaged negative count is an empty list.
int ListCount(const EditorContext& ctx) { return std::max<int>(0, ctx.MciCount()); }

// Rewrites the slot's frame as well as its text, from x + 1 to x + 37. That also wipes the grey
// edges of a highlight when the slot it stood in falls past the end of the list.
void DrawEmptySlot(EditorContext& ctx, int slot) {
  const int x = MciSlotColumn(slot), y = MciSlotRow(slot);
  WriteAt(ctx, x + 1, y, 0, 1, "\xB3    \xB3");
  WriteAt(ctx, x + 7, y, 0, 1, std::string(30, ' ') + "\xB3");
}

// The caption, or the chosen caller's value in the caption's cells (blanks for a
// position that holds no code).
void SlotCaption(EditorContext& ctx, const MciRecord& rec, std::uint8_t fg, std::uint8_t bg,
                 MciCallerView* view, bool found = true) {
  if (!view || !view->Active()) return ItemCaption(ctx, rec, fg, bg);
  const std::string value = found ? view->SlotText(rec) : std::string();
  WriteColour(ctx.screen, bg, fg, false, PadRight(value, kItemNameWidth, ' '));
}

// Writes the letters and the caption only. The frame and the highlight's edges stay as they are,
// so a highlight that moves to another slot has to be unmarked before the page is drawn.
void DrawRecordInSlot(EditorContext& ctx, const MciRecord& rec, int slot, MciCallerView* view) {
  const int x = MciSlotColumn(slot), y = MciSlotRow(slot);
  WriteAt(ctx, x + 3, y, 0, 15, ShownLetters(rec));
  ctx.screen.video.SetCursor(x + 8, y);
  SlotCaption(ctx, rec, 7, 0, view);
}

// ReadMciRecord, with a partial record at the end of a damaged file taken as none.
bool ReadSlotRecord(std::int16_t position, MciRecord& rec) {
  try {
    return ReadMciRecord(position, rec);
  } catch (const DosError& e) {
    // Other errors travel on through the menu to main, which ends the terminal and returns their
    // code.
    if (e.code() != kDosReadPastEnd) throw;
    return false;
  }
}

void ShowHint(EditorContext& ctx) { WriteHintLine(ctx, 3, 25, kMciListHint); }

void ShowListScreen(EditorContext& ctx) {
  const ScreenImage& image = MciListScreen();
  ShowImage(ctx.screen, image.data(), kScreenBytes);
}

// The returned byte is a scan code when extended is set and a character otherwise, so callers test
// extended before they compare it with letters.
std::uint8_t ReadKey(EditorContext& ctx, bool& extended) {
  std::uint8_t key = ctx.screen.ReadKeyByte();
  extended = key == 0;
  if (extended) key = ctx.screen.ReadKeyByte();
  return key;
}

}  // namespace

// Dropping the '!' and adding a blank keeps the length, so "!ab" becomes "ab ". DrawPickerPage
// looks for '<' in the first cell of the result, so the text has to start there.
std::string ItemCaptionText(int item, const MciRecord& rec, bool* unnamed) {
  std::string name = ItemName(item, rec);
  const bool noName = !name.empty() && name[0] == '!';
  if (noName) name = name.substr(1) + " ";
  if (unnamed) *unnamed = noName;
  return PadRight(name, kItemNameWidth, ' ');
}

std::string ItemCaptionText(const MciRecord& rec, bool* unnamed) {
  return ItemCaptionText(rec.Get(MciRecord::ItemNumber), rec, unnamed);
}

void ItemCaption(EditorContext& ctx, const MciRecord& rec, std::uint8_t fg, std::uint8_t bg) {
  bool unnamed = false;
  const std::string caption = ItemCaptionText(rec, &unnamed);
  // Only the list's normal grey is dimmed; the highlight (1 on 7) and the entry form (15 on 0)
  // keep their colours.
  if (unnamed && fg == 7) fg = 8;
  WriteColour(ctx.screen, bg, fg, false, caption);
}

void DrawMciPage(EditorContext& ctx, std::int16_t top, MciCallerView* view) {
  // Drawing only reads, so the file is opened read-only: a file that exists but cannot
  // be written must not be taken for a missing one and recreated empty.
  int error = 0;
  auto file = RecordFile::TryOpen(kMciFile, MciRecord::kSize, RecordFile::Access::ReadOnly,
                                  &error);
  if (!file) {
    // Only a missing file is created. file stays empty then, so the record count is 0 and all 42
    // slots are drawn empty.
    if (error != kDosFileNotFound) throw DosError(error, "Open", kMciFile);
    RecordFile::Create(kMciFile, MciRecord::kSize).Close();
  }
  // Whole records only: a partial record at the end of a damaged file is not shown.
  const std::int64_t records = file ? file->RecordCount() : 0;
  const std::int64_t first = std::max<std::int64_t>(0, top);
  // With 100 records and top 80, 20 are shown and slots 21 to 42 stay empty. A top past the end
  // gives 0 instead of a negative count.
  const std::int64_t shown = std::clamp<std::int64_t>(records - first, 0, kMciSlots);
  std::array<MciRecord, kMciSlots> page{};
  if (shown > 0) {
    file->Seek(first);
    for (std::int64_t i = 0; i < shown; ++i) file->Read(page[i].data());
  }
  if (file) file->Close();
  // Done once for each page, before the slots ask the view for their texts. DrawMciSlot does not
  // call it when the highlight moves.
  if (view) view->Forget();
  for (int slot = 1; slot <= kMciSlots; ++slot) {
    if (slot <= shown)
      DrawRecordInSlot(ctx, page[slot - 1], slot, view);
    else
      DrawEmptySlot(ctx, slot);
  }
}

void DrawMciSlot(EditorContext& ctx, std::int16_t position, int slot, bool highlighted,
                 MciCallerView* view) {
  MciRecord rec;
  rec.Set(MciRecord::Letters, "  ");
  rec.Set(MciRecord::ItemNumber, 0);
  // Without a record the blanks and item 0 set above are drawn. found also keeps SlotCaption from
  // asking a chosen caller's view for the value of a code that does not exist.
  const bool found = ReadSlotRecord(position, rec);
  const int x = MciSlotColumn(slot), y = MciSlotRow(slot);
  ctx.screen.video.SetCursor(x, y);
  Screen& s = ctx.screen;
  if (!highlighted) {
    WriteColour(s, 0, 1, false, " \xB3 ");
    WriteColour(s, 0, 15, false, ShownLetters(rec));
    WriteColour(s, 0, 1, false, " \xB3 ");
    SlotCaption(ctx, rec, 7, 0, view, found);
    WriteColour(s, 0, 1, false, " \xB3");
    return;
  }
  // Both looks fill the same 38 cells, with the letters at x + 3 and the caption at x + 8, so
  // either one fully replaces the other.
  WriteColour(s, 0, 9, false, " \xB3");
  WriteColour(s, 7, 15, false, "\xDD");
  WriteColour(s, 7, 1, false, ShownLetters(rec));
  WriteColour(s, 7, 8, false, "\xDE");
  WriteColour(s, 0, 9, false, "\xB3");
  WriteColour(s, 7, 15, false, "\xDD");
  SlotCaption(ctx, rec, 1, 7, view, found);
  WriteColour(s, 7, 8, false, "\xDE");
  WriteColour(s, 0, 9, false, "\xB3");
}

void MciListEditor(EditorContext& ctx) {
  ctx.screen.video.Clear();
  ShowListScreen(ctx);
  // cur is the record's position from 0, row its slot from 1 to 42 (not a screen row) and top the
  // position in slot 1. Each move keeps cur = top + row - 1.
  int cur = 0, row = 1, top = 0;
  DrawMciPage(ctx, 0);
  HideCursor(ctx.screen);
  ShowHint(ctx);

  MciCallerView view;
  // A line on the hint row that stays until the next key.
  bool message = false;
  // Uses the current cur and row, so it has to run before they change.
  auto unmark = [&] { DrawMciSlot(ctx, static_cast<std::int16_t>(cur), row, false, &view); };
  auto page = [&] { DrawMciPage(ctx, static_cast<std::int16_t>(top), &view); };
  // The image covers the whole screen, so the titles, the page and the hint line must be drawn
  // after it.
  auto listScreen = [&] {
    ShowListScreen(ctx);
    DrawMciTitles(ctx, view);
  };

  for (bool done = false; !done;) {
    // Each pass marks the current slot here, so the key branches only have to take the old mark
    // away.
    DrawMciSlot(ctx, static_cast<std::int16_t>(cur), row, true, &view);
    bool extended = false;
    const std::uint8_t key = ReadKey(ctx, extended);
    // Cleared before the key is handled, so that a prompt the key brings up on the same row is not
    // overwritten.
    if (message) {
      ShowHint(ctx);
      message = false;
    }
    const int count = ListCount(ctx);
    if (extended) {
      switch (key) {
        case scan::Up:
          if (row > 1) {
            unmark();
            --cur;
            --row;
          } else if (top > 0) {
            // The highlight stays in slot 1 while the records move under it, so no unmark is
            // needed.
            --top;
            --cur;
            page();
          }
          break;
        case scan::Down:
          if (cur + 1 < count) {
            unmark();
            ++cur;
            if (row < kMciSlots) {
              ++row;
            } else {
              // From the last slot the page scrolls by one: cur 41 and top 0 become 42 and 1, and
              // row stays 42.
              ++top;
              page();
            }
          }
          break;
        case scan::Left:
          if (row > kMciSlotsPerColumn) {
            unmark();
            row -= kMciSlotsPerColumn;
            cur -= kMciSlotsPerColumn;
          }
          break;
        case scan::Right:
          // Slot 5 leads to slot 26 on the same screen row, but only if position cur + 21 holds a
          // code.
          if (row <= kMciSlotsPerColumn && cur + kMciSlotsPerColumn < count) {
            unmark();
            row += kMciSlotsPerColumn;
            cur += kMciSlotsPerColumn;
          }
          break;
        case scan::Home:
          unmark();
          row = 1;
          cur = 0;
          top = 0;
          page();
          break;
        case scan::End:
          unmark();
          // With 100 codes this gives top 58, row 42 and cur 99; with 10, top 0, row 10 and cur 9.
          // An empty list keeps row 1.
          if (count > kMciSlots) {
            row = kMciSlots;
            top = count - kMciSlots;
          } else {
            row = std::max(count, 1);
            top = 0;
          }
          if (count > 0) cur = count - 1;
          page();
          break;
        case scan::F2:
          ShowCursor(ctx.screen);
          // The highlight keeps its position, not its record, so after an insertion it may stand
          // on another code.
          AddMci(ctx);
          listScreen();
          page();
          HideCursor(ctx.screen);
          ShowHint(ctx);
          break;
        case scan::F3: {
          WriteHintLine(ctx, 3, 25, " Delete This Entry? [Y/N]");
          bool answerExtended = false;
          const std::uint8_t answer = ReadKey(ctx, answerExtended);
          if (!answerExtended && (answer == 'Y' || answer == 'y')) {
            if (count > 0) {
              std::int16_t n = static_cast<std::int16_t>(count);
              DeleteMciRecord(static_cast<std::int16_t>(cur), n);
              ctx.SetMciCount(n);
            }
            const int left = ListCount(ctx);
            // Only deleting the last code moves the highlight back. Usually row follows; in slot 1
            // of a scrolled page top does: with top 1 and cur 1, deleting that code leaves one,
            // and both become 0.
            if (left >= 1 && cur > left - 1) {
              cur = left - 1;
              if (row > 1)
                --row;
              else
                --top;
            }
            page();
          }
          ShowHint(ctx);
          break;
        }
        case scan::F1:
          ShowMciListKeys(ctx);
          break;
        case scan::F6:
          CheckScreensList(ctx, view);
          ctx.screen.video.Clear();
          listScreen();
          page();
          HideCursor(ctx.screen);
          ShowHint(ctx);
          break;
        case scan::F4:
        case scan::F5: {
          const std::string line =
              key == scan::F4 ? ChooseCaller(ctx, view) : ViewScreenAsCaller(ctx, view);
          listScreen();
          page();
          // Written after the redraw, which would cover it.
          message = !line.empty();
          if (message)
            WriteHintMessage(ctx, line);
          else
            ShowHint(ctx);
          break;
        }
        default:
          break;  // PgUp, PgDn and the rest do nothing here
      }
      continue;
    }
    if (key == kEsc || key == 'Q' || key == 'q') {
      done = true;
    } else if (key == kEnter && count > 0) {
      WriteHintLine(ctx, 3, 25, " Edit MCI Values  [?] For List");
      ShowCursor(ctx.screen);
      EditMciEntry(ctx, static_cast<std::int16_t>(cur));
      HideCursor(ctx.screen);
      listScreen();
      page();
      ShowHint(ctx);
    }
  }
}

}  // namespace vext
