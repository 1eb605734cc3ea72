#pragma once

#include "tool/run_context.h"

namespace vext {

// Rows 1 to 10: the logo, the name line and the version text; then one empty row.
void DrawBanner(RunContext& ctx);

}  // namespace vext
