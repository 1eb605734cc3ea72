// The MCI setup editor: the two-column list of codes, the entry form and the data
// item picker. Nothing is kept in memory: every drawing reads VEXTMCI.DAT and every
// change is written at once, with MciCount of the setup kept in step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/mci_record.h"
#include "core/screen.h"
#include "editor/editor_context.h"

namespace vext {

struct MciCallerView;

// Runs the list editor until Q or Esc.
void MciListEditor(EditorContext& ctx);

// The list screen: title bars, frame lines, shaded middle band, hint bar.
const ScreenImage& MciListScreen();

// The list's key hint (the four arrows are CP437 1Bh, 1Ah, 18h, 19h).
constexpr std::string_view kMciListHint =
    "[\x1B/\x1A/\x18/\x19/Home/End] Move [Q/Esc] Quit [F2] Insert [F3] Delete [Enter] Edit";

// Slots 1..21 stand in the left column on rows 3..23, slots 22..42 in the right one.
constexpr int kMciSlots = 42;
constexpr int kMciSlotsPerColumn = 21;
constexpr int MciSlotRow(int slot) { return slot <= kMciSlotsPerColumn ? slot + 2 : slot - 19; }
// First column of a slot's 38 cells.
constexpr int MciSlotColumn(int slot) { return slot <= kMciSlotsPerColumn ? 1 : 41; }

// Draws the 42 slots from position top: records with their letters and caption (or,
// with a caller chosen in view, his value of the code), positions past the end as
// empty slots.
void DrawMciPage(EditorContext& ctx, std::int16_t top, MciCallerView* view = nullptr);
// Draws the record at position (two blanks and item 0 when there is none) in slot.
void DrawMciSlot(EditorContext& ctx, std::int16_t position, int slot, bool highlighted,
                 MciCallerView* view = nullptr);

// The 28-character caption of rec's item; an item without a name loses its '!' and
// gains a trailing blank, and *unnamed is set.
std::string ItemCaptionText(const MciRecord& rec, bool* unnamed = nullptr);
std::string ItemCaptionText(int item, const MciRecord& rec, bool* unnamed = nullptr);
// Writes the caption at the cursor in fg on bg; an unnamed item's light grey turns
// dark grey.
void ItemCaption(EditorContext& ctx, const MciRecord& rec, std::uint8_t fg, std::uint8_t bg);

// The entry form box (columns 20..63, rows 10..15).
void DrawMciForm(EditorContext& ctx);
// Asks for the letters of a new code, inserts it with item 0 and edits it.
void AddMci(EditorContext& ctx);
// Edits the item (and for item 150 the file base name) of the record at position and
// writes it back. A position that holds no record is left alone.
void EditMciEntry(EditorContext& ctx, std::int16_t position);

// The data item picker: the chosen item number, or -1 on Esc.
std::int16_t ItemPicker(EditorContext& ctx);
// Draws the 15 picker rows from current, first moving current past unnamed numbers.
void DrawPickerPage(EditorContext& ctx, std::int16_t& current);
// The picker's first row after the extended key scanCode (Up, Down, PgUp, PgDn,
// Home, End); other keys leave it.
std::int16_t PickerMove(std::int16_t current, std::uint8_t scanCode);

}  // namespace vext
