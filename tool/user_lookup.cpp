#include "tool/user_lookup.h"

#include <optional>
#include <vector>

#include "core/index_record.h"
#include "core/strings.h"
#include "platform/record_file.h"
#include "tool/fatal_error.h"

namespace vext {

std::int16_t FindUserNumber(RunContext& ctx, const std::string& name) {
  ctx.Progress("Scanning user index for " + name + "'s user number...");

  std::optional<RecordFile> index = RecordFile::TryOpen(
      ctx.DataDirectory + "USERS.IDX", UserIndexRecord::kSize, RecordFile::Access::ReadOnly);
  if (!index) RaiseFatal(ctx, kUsersIdxNotFound);

  const std::string wanted = UpperCase(name);
  const std::int64_t count = index->RecordCount();
  // A damaged index may link back to a record already seen: that walk ends as "not
  // found" instead of going round for ever.
  std::vector<bool> visited(static_cast<std::size_t>(count), false);

  std::int16_t result = -1;
  std::int64_t position = 0;
  UserIndexRecord entry;
  while (position >= 0 && position < count && !visited[static_cast<std::size_t>(position)]) {
    visited[static_cast<std::size_t>(position)] = true;
    index->Seek(position);
    index->Read(entry.data());
    const std::string entryName = entry.Get(UserIndexRecord::IdxName);
    if (entryName == wanted) {
      result = entry.Get(UserIndexRecord::IdxUserNum);
      break;
    }
    bool lower = CompareIndexNames(wanted, entryName) < 0;
    position = entry.Get(lower ? UserIndexRecord::IdxLeft : UserIndexRecord::IdxRight);
  }

  ctx.Progress(" - Found User Number: " + IntToStr(result));
  index->Close();
  return result;
}

}  // namespace vext
