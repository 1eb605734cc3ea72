// D: flags the current user deleted in USERS.DAT and marks his handle's and real
// name's entries in USERS.IDX. Nothing is purged; the entries stay in the tree.
#include <vector>

#include "core/index_record.h"
#include "core/strings.h"
#include "core/user_record.h"
#include "platform/record_file.h"
#include "tool/commands/commands.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"

namespace vext {

void DeleteUser(RunContext& ctx) {
  RecordView user = ctx.UserView();
  const std::string handle = user.Text(ctx.U().Handle);
  ctx.Progress("Deleting " + handle + " in USERS.DAT...");
  user.Put(ctx.U().StatusFlags, UserRecord::kDeletedFlag, true);
  WriteCurrentUser(ctx);
  MarkIndexEntryDeleted(ctx, handle);
  MarkIndexEntryDeleted(ctx, user.Text(ctx.U().RealName));
}

void MarkIndexEntryDeleted(RunContext& ctx, const std::string& nameIn) {
  // Index names hold at most 36 characters.
  const std::string name = nameIn.substr(0, UserIndexRecord::IdxName.capacity);
  ctx.Progress("Deleting " + name + " in USERS.IDX");
  auto file = RecordFile::TryOpen(ctx.DataDirectory + "USERS.IDX", UserIndexRecord::kSize);
  if (!file) RaiseFatal(ctx, kUsersIdxNotFound);
  const std::string upper = UpperCase(name);

  // A damaged tree may lead back to a record already seen; that walk ends as not
  // found. A child past the end fails on its read (run-time error 100).
  std::vector<bool> visited(static_cast<std::size_t>(file->RecordCount()), false);
  std::int64_t position = 0;
  UserIndexRecord entry;
  for (;;) {
    if (position < static_cast<std::int64_t>(visited.size())) {
      if (visited[position]) break;
      visited[position] = true;
    }
    file->Seek(position);
    file->Read(entry.data());
    const int order = CompareIndexNames(upper, entry.Get(UserIndexRecord::IdxName));
    if (order == 0) {
      entry.Set(UserIndexRecord::IdxDeleted, 1);
      ctx.Progress(" - Found " + upper + " -  UserNum: " +
                   IntToStr(entry.Get(UserIndexRecord::IdxUserNum)) +
                   "  IDX Num: " + IntToStr(static_cast<std::int32_t>(position)) + "... ");
      file->Seek(position);
      file->Write(entry.data());
      file->Close();
      return;
    }
    const std::int16_t child =
        entry.Get(order < 0 ? UserIndexRecord::IdxLeft : UserIndexRecord::IdxRight);
    // Only -1 means "none"; any other negative number names no record either.
    if (child < 0) break;
    position = child;
  }
  ctx.Progress("Could not find " + upper + " to delete him...");
  file->Close();
}

}  // namespace vext
