// The MCI setup editor: the two-column list of codes, the entry form and the data
// item picker.
#pragma once

#include <cstdint>

#include "core/mci_record.h"
#include "editor/editor_context.h"

namespace vext {

// Runs the list editor until Q or Esc.
void MciListEditor(EditorContext& ctx);

}  // namespace vext
