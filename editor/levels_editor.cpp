#include "editor/levels_editor.h"

namespace vext {

// Placeholder until the levels editor is built: a one-line notice and back to the menu.
void LevelsEditor(EditorContext& ctx) {
  ctx.screen.video.SetCursor(1, 23);
  WriteColour(ctx.screen, 0, 12, false, "The levels editor is not built yet; press a key.");
  ctx.screen.ReadKeyByte();
}

}  // namespace vext
