// The screen check in the editor: the board's own screens checked as vextril --check
// checks them, the findings in a scrolling list. Enter opens a finding's code in the
// MCI entry form (or offers to define it), F5 shows the finding's screen as a caller
// would see it.
#pragma once

#include <string_view>

#include "editor/editor_context.h"
#include "editor/mci_preview.h"

namespace vext {

// The list's key hint (the arrows are CP437 18h and 19h).
constexpr std::string_view kCheckListHint =
    "[\x18/\x19/PgUp/PgDn/Home/End] Move [Enter] Edit code [F5] Show screen [Esc] Back";

// Runs the check and its list until Esc or Q; view holds the caller F5 shows screens
// for (the MCI list passes its own).
void CheckScreensList(EditorContext& ctx, MciCallerView& view);

}  // namespace vext
