// The streams under the tool's console: whether one is a terminal, and writing the
// console's text (UTF-8 glyphs and its own SGR colour sequences) to one. A Windows
// console takes the glyphs as UTF-16 and the colours as console attributes.
#pragma once

#include <cstdio>
#include <string>

namespace vext {

// True when out is a terminal (a console window on Windows).
bool IsTerminal(std::FILE* out);
// Writes text to out and flushes it.
void WriteToStream(std::FILE* out, const std::string& text);
// Standard input and output pass bytes unchanged (Windows would turn LF into CR LF and
// end the input at a Ctrl-Z).
void UseBinaryStandardStreams();

}  // namespace vext
