#pragma once

#include <cstdint>
#include <string>
#include "tool/run_context.h"

namespace vext {

// Walks the USERS.IDX tree for name (upper-cased); -1 when it is not there.
std::int16_t FindUserNumber(RunContext& ctx, const std::string& name);

}  // namespace vext
