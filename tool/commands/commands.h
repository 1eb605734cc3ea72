#pragma once

#include <cstdint>
#include <string>
#include "core/level_record.h"
#include "tool/run_context.h"

namespace vext {

// The account commands, one file each; the dispatch table in dispatch.cpp calls them.

// R and B (credit.cpp)
void CreditUser(RunContext& ctx, std::int32_t amount);
void DebitUser(RunContext& ctx, std::int32_t amount);
// total + amount held at the 32-bit limits instead of wrapping (credit.cpp).
std::int32_t SaturatedSum(std::int32_t total, std::int32_t amount);
// F, N and S (replace_field.cpp)
void ReplaceUserDefinedString(RunContext& ctx, std::uint8_t number, const std::string& text);
void ReplaceSysOpNote(RunContext& ctx, const std::string& text);
void ReplaceCityState(RunContext& ctx, const std::string& text);
// V (validate.cpp)
void ValidateUser(RunContext& ctx, const std::string& text);
// The same two changing ctx.user only, for C, which writes the record once.
void SetCityState(RunContext& ctx, const std::string& text);
void ApplyProfile(RunContext& ctx, const std::string& text);
// W (short_message.cpp)
void WriteShortMessage(RunContext& ctx);
// D (delete_user.cpp)
void DeleteUser(RunContext& ctx);
// Sets the deleted mark of the USERS.IDX entry at position, and nothing else.
void MarkIndexEntryDeleted(const std::string& indexName, std::int64_t position);
// C (level_check.cpp)
void ConditionalLevelCheck(RunContext& ctx);
bool MeetsLevel(const RunContext& ctx, const LevelRecord& level);
// Whether a level's pair of screen names makes a screen: neither may be empty or
// blanks alone (the editor stores " " for a field left empty).
bool NamesScreen(const std::string& input, const std::string& output);

}  // namespace vext
