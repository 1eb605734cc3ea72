#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "core/mci_record.h"
#include "tool/run_context.h"

namespace vext {

enum ItemKind : std::uint8_t { KindNone = 0, KindText = 1, KindNumber = 2, KindFile = 3 };

// The value of rec's data item for the current user and host. The caller sets text
// empty and number 0 first; KindNone leaves both.
ItemKind ResolveItem(RunContext& ctx, const MciRecord& rec, std::string& text,
                     std::int32_t& number);
// Upper-cases the first letter of every blank-separated word, lower-cases the rest.
std::string CapitaliseWords(std::string_view text);

// One helper per kind, called by ResolveItem for the items of its ranges.
// Text items (1..20, 50..54, 74..129, 200..277, 500..555); empty for any other.
std::string TextItemValue(const RunContext& ctx, int item);
// Number items (21..45, 60..68, 278..381, 556..600), widened to 32 bits; 0 for any
// other.
std::int32_t NumberItemValue(const RunContext& ctx, int item);
// The last line of MiscDirectory + baseName + ".ASW", which is then deleted. A base
// name that could leave the MISC directory or name another file gives the empty text
// and touches nothing; so does a base name met before in the run (its file was read
// then, or was not there).
std::string AnswerFileValue(RunContext& ctx, std::string_view baseName);
// Option n (1..10): its text, and its number when the text is empty.
void ParameterValue(const RunContext& ctx, int n, std::string& text, std::int32_t& number);

}  // namespace vext
