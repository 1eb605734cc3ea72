#pragma once

#include <string>
#include "tool/run_context.h"

namespace vext {

enum class ProcessResult { Written, InputNotFound, InputIsOutput };

// Copies inputName to outputName with every code replaced (depth two). A missing
// input, or an output that is the input itself, prints its line and writes nothing.
ProcessResult ProcessTextFile(RunContext& ctx, const std::string& inputName,
                              const std::string& outputName);

}  // namespace vext
