#include "tool/user_index.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/record_file.h"
#include "tool/fatal_error.h"

namespace vext {

namespace {

// Links are 16-bit: no walk reaches a record past this.
constexpr std::int64_t kMaxReachable = 32768;

}  // namespace

UserIndex UserIndex::Load(RunContext& ctx) {
  UserIndex index;
  index.name_ = ctx.DataDirectory + "USERS.IDX";
  std::optional<RecordFile> file =
      RecordFile::TryOpen(index.name_, UserIndexRecord::kSize, RecordFile::Access::ReadOnly);
  if (!file) RaiseFatal(ctx, kUsersIdxNotFound);
  static_assert(sizeof(UserIndexRecord) == UserIndexRecord::kSize);
  const std::int64_t count = std::min(file->RecordCount(), kMaxReachable);
  const std::size_t wanted = static_cast<std::size_t>(count) * UserIndexRecord::kSize;
  index.bytes_ = AllocateBigBuffer(wanted);
  std::size_t got = 0;
  while (got < wanted) {
    const std::size_t n = file->ReadBlock(index.bytes_.get() + got, wanted - got);
    if (n == 0) break;  // cut short under us: what is there is the index
    got += n;
  }
  index.count_ = static_cast<std::int64_t>(got / UserIndexRecord::kSize);
  file->Close();
  return index;
}

UserIndex::Walk UserIndex::Find(const std::string& upperName, std::int16_t userNum) const {
  Walk walk;
  std::vector<bool> visited(static_cast<std::size_t>(count_), false);
  std::int64_t position = 0;
  for (;;) {
    if (position >= count_) {
      walk.pastEnd = true;
      return walk;
    }
    if (visited[static_cast<std::size_t>(position)]) return walk;
    visited[static_cast<std::size_t>(position)] = true;
    const UserIndexRecord& entry = at(position);
    // The name read in place: its length byte, never past the field.
    const std::string_view name(
        reinterpret_cast<const char*>(entry.bytes.data()) + 1,
        std::min<std::size_t>(entry.bytes[0], UserIndexRecord::IdxName.capacity));
    const int order = CompareIndexNames(upperName, name);
    if (order == 0 && entry.Get(UserIndexRecord::IdxDeleted) == 0 &&
        (userNum < 0 || entry.Get(UserIndexRecord::IdxUserNum) == userNum)) {
      walk.position = position;
      return walk;
    }
    const std::int16_t child =
        entry.Get(order < 0 ? UserIndexRecord::IdxLeft : UserIndexRecord::IdxRight);
    // Only -1 means "none"; any other negative number names no record either.
    if (child < 0) return walk;
    position = child;
  }
}

}  // namespace vext
