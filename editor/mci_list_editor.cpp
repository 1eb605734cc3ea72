#include "editor/mci_editor.h"

namespace vext {

// Placeholder until the MCI editor is built: a one-line notice and back to the menu.
void MciListEditor(EditorContext& ctx) {
  ctx.screen.video.SetCursor(1, 23);
  WriteColour(ctx.screen, 0, 12, false, "The MCI editor is not built yet; press a key.");
  ctx.screen.ReadKeyByte();
}

}  // namespace vext
