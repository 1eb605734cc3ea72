// The editor's title screen and main menu, and the whole run of the editor.
#pragma once

#include "editor/editor_context.h"

namespace vext {

// Item 1..4 as the chosen button (a light-red marker and a light-grey button) or in
// its normal look (cyan label, no marker).
void ShowMenuItemSelected(EditorContext& ctx, int item);
void ShowMenuItemNormal(EditorContext& ctx, int item);
// The title screen and its menu loop until Q or Esc; each item opens its editor.
void MainMenu(EditorContext& ctx);
// The editor from start to end: LoadSetup, the menu, SaveSetup, and the cursor left
// visible at the start of row 22 below the title screen. Failures throw DosError.
void RunEditor(EditorContext& ctx);

}  // namespace vext
