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

}  // namespace vext
