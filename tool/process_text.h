#pragma once

#include <string>
#include "tool/run_context.h"

namespace vext {

// Copies inputName to outputName with every code replaced (depth two).
void ProcessTextFile(RunContext& ctx, const std::string& inputName,
                     const std::string& outputName);

}  // namespace vext
