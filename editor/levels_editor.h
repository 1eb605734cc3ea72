// The levels setup editor: one conditional level at a time on a full-screen form.
#pragma once

#include "core/level_record.h"
#include "editor/editor_context.h"

namespace vext {

// Runs the levels editor until Esc.
void LevelsEditor(EditorContext& ctx);

}  // namespace vext
