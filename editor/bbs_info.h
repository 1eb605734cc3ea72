// The BBS information screen: the version, the host's main directory (white when
// RENEGADE.DAT is there, light red when not), the board's name and host generation
// (or, in light red, that its format is unknown), whether a host that needs it runs
// multinode, and the counts of MCIs and levels.
#pragma once

#include <string>

#include "editor/editor_context.h"
#include "generated/vext_version.h"

namespace vext {

// Runs the screen until Q or Esc; '1' edits the path.
void BbsInformation(EditorContext& ctx);
// Edits BbsMainDir in place at (33, 6).
void EditBbsPath(EditorContext& ctx);
// True when dir + "RENEGADE.DAT" opens and holds a whole system record (a shorter
// file is a run-time error).
bool HasRenegadeDat(const std::string& dir);

}  // namespace vext
