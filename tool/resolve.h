#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include "core/catalogue.h"
#include "core/mci_record.h"
#include "tool/run_context.h"

namespace vext {

// The value of rec's data item for the current user and host, read as the item's
// catalogue row says; a parameter item gives KindText or KindNumber. The caller sets
// text empty and number 0 first; KindNone leaves both.
ItemKind ResolveItem(RunContext& ctx, const MciRecord& rec, std::string& text,
                     std::int32_t& number);
// Upper-cases the first letter of every blank-separated word, lower-cases the rest.
std::string CapitaliseWords(std::string_view text);

// The value of a text item; empty for any other.
std::string TextItemValue(const RunContext& ctx, int item);
// The value of a number item, widened to 32 bits; 0 for any other.
std::int32_t NumberItemValue(const RunContext& ctx, int item);
// The last line of MiscDirectory + baseName + ".ASW", which is then deleted. A base
// name that could leave the MISC directory or name another file gives the empty text
// and touches nothing; so does a base name met before in the run (its file was read
// then, or was not there).
std::string AnswerFileValue(RunContext& ctx, std::string_view baseName);
// Whether an answer file's base name stays a plain name inside the MISC directory: 1
// to 8 characters, none of them a separator, a drive colon, a dot, a blank or a
// control byte.
bool IsPlainBaseName(std::string_view name);
// Option n (1..10): its text, and its number when the text is empty.
void ParameterValue(const RunContext& ctx, int n, std::string& text, std::int32_t& number);

}  // namespace vext
