#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/mci_record.h"
#include "tool/run_context.h"

namespace vext {

// Finds the code (its first two characters, already upper-cased) in the MCI table and
// gives its text; false when it is not defined. FatalError 6 when VEXTMCI.DAT cannot
// be opened.
bool LookupMci(RunContext& ctx, std::string_view code, std::string& text);
// One level of expansion of every code in input; the result holds at most 255
// characters.
std::string ExpandString(RunContext& ctx, std::string_view input);

// The same two, telling whether an answer file (item 150) took part: such a value
// must not be reused for a later code.
bool LookupMci(RunContext& ctx, std::string_view code, std::string& text,
               bool& readAnswerFile);
std::string ExpandString(RunContext& ctx, std::string_view input, bool& readAnswerFile);

// The MCI table in memory, read at the first code met: the records the halving can
// reach (positions 0 to MciCount, at most the whole records of the file).
const std::vector<MciRecord>& MciTable(RunContext& ctx);

}  // namespace vext
