// The editor's two line editors, drawn straight into video memory. Both edit the
// caller's text in place and return on Enter or Esc (Esc keeps the changes). Both
// tell whether the sysop edited anything: left without an edit, the text is given
// back exactly as it came (a stored value wider than the field is not cut), and the
// caller writes nothing back.
#pragma once

#include <cstdint>
#include <string>

#include "editor/editor_context.h"

namespace vext {

// The pad character of every field: a light shade block.
constexpr std::uint8_t FieldPad = 0xB0;

// One-line field of maxLen characters shown in a window of width cells at (x, y).
// Modes: 'T' anything, 'N' numeric (digits, one '.', '-' first, space, '?'),
// 'A' upper-cased, no '.' or space, 'M' no digits, '-', '.' or space.
// True when a character was typed or one deleted.
bool EditField(EditorContext& ctx, std::string& s, int width, int maxLen, int x, int y,
               char mode, std::uint8_t pad);
// Digit-by-digit editor of a MM/DD/YY date at (x, y); true when a digit was taken.
bool EditDate(EditorContext& ctx, std::string& d, int x, int y);

}  // namespace vext
