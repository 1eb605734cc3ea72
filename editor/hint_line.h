#pragma once

#include <string_view>

#include "editor/editor_context.h"

namespace vext {

// Writes a key hint from (x, y) to column 77 on blue: '[' ... ']' highlight the key
// names, ':' black, '[', ']' and '/' dark grey, '#' toggles the highlight.
void WriteHintLine(EditorContext& ctx, int x, int y, std::string_view text);

}  // namespace vext
