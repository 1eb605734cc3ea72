/*
 * Looks a letter up in one of two places: when the layout has a profiles offset the record is
 * reached by position, otherwise the validation file's bytes are scanned for the key. Either way
 * the view returned points into the loaded board.
 */
#include "tool/profiles.h"

namespace vext {

std::optional<ConstRecordView> FindProfile(const RunContext& ctx, char letter) {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const ProfileLayout& layout = *ctx.format->profile;
  const std::uint16_t inSystem = ctx.S().profilesOffset;
  if (inSystem != 0) {
    const std::size_t at = inSystem + layout.size * static_cast<std::size_t>(letter - 'A');
    return ConstRecordView(ctx.system.data() + at, layout.size);
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(ctx.validationFile.data());
  for (std::size_t at = 0; at + layout.size <= ctx.validationFile.size(); at += layout.size) {
    const ConstRecordView profile(bytes + at, layout.size);
    if (profile.Number(layout.Key) == static_cast<std::uint8_t>(letter)) return profile;
  }
  return std::nullopt;
}

}  // namespace vext
