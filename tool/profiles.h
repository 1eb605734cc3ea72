// The validation profile of a subscription letter, wherever the board keeps its
// profiles: 26 by position inside the system record, or VALIDATE.DAT's records found
// by their key.
#pragma once

#include <optional>

#include "core/host_field.h"
#include "tool/run_context.h"

namespace vext {

// The profile of letter ('A'..'Z'); nullopt when the board has none for it. Of two
// records with one key the first in the file counts.
std::optional<ConstRecordView> FindProfile(const RunContext& ctx, char letter);

}  // namespace vext
