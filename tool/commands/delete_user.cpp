// D: flags the current user deleted in USERS.DAT and marks his handle's and real
// name's entries in USERS.IDX. Nothing is purged; the entries stay in the tree. Both
// entries are found before anything is written, so a damaged index changes nothing.
#include "core/index_record.h"
#include "core/strings.h"
#include "core/user_record.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "tool/commands/commands.h"
#include "tool/loading.h"
#include "tool/user_index.h"

namespace vext {

namespace {

struct Found {
  std::string name;  // as passed in, cut to the index's 36 characters
  std::string upper;
  std::int64_t position;
};

// The user's own entry for the name: where another user has the same name (a handle
// that is someone's real name), that user's entry is not his. A link past the end is
// the read that fails there (run-time error 100).
Found FindEntry(const UserIndex& index, const std::string& nameIn, std::int16_t userNum) {
  Found found;
  found.name = nameIn.substr(0, UserIndexRecord::IdxName.capacity);
  found.upper = UpperCase(found.name);
  const UserIndex::Walk walk = index.Find(found.upper, userNum);
  if (walk.pastEnd) throw DosError(kDosReadPastEnd, "read", index.name());
  found.position = walk.position;
  return found;
}

}  // namespace

void DeleteUser(RunContext& ctx) {
  RecordView user = ctx.UserView();
  const std::string handle = user.Text(ctx.U().Handle);
  ctx.Progress("Deleting " + handle + " in USERS.DAT...");
  const UserIndex index = UserIndex::Load(ctx);
  const Found byHandle = FindEntry(index, handle, ctx.cmd.UserNum);
  const Found byRealName = FindEntry(index, user.Text(ctx.U().RealName), ctx.cmd.UserNum);
  user.Put(ctx.U().StatusFlags, UserRecord::kDeletedFlag, true);
  WriteCurrentUser(ctx);
  for (const Found& entry : {byHandle, byRealName}) {
    ctx.Progress("Deleting " + entry.name + " in USERS.IDX");
    if (entry.position < 0) {
      ctx.Progress("Could not find " + entry.upper + " to delete him...");
      continue;
    }
    MarkIndexEntryDeleted(index.name(), entry.position);
    ctx.Progress(" - Found " + entry.upper + " -  UserNum: " +
                 IntToStr(index.at(entry.position).Get(UserIndexRecord::IdxUserNum)) +
                 "  IDX Num: " + IntToStr(static_cast<std::int32_t>(entry.position)) + "... ");
  }
}

void MarkIndexEntryDeleted(const std::string& indexName, std::int64_t position) {
  // Only the mark's byte: the rest of the entry, which another node may be changing,
  // is not written back.
  RecordFile file = RecordFile::Open(indexName, 1);
  file.Seek(position * static_cast<std::int64_t>(UserIndexRecord::kSize) +
            UserIndexRecord::IdxDeleted.offset);
  const std::uint8_t mark = 1;
  file.Write(&mark);
  file.Close();
}

}  // namespace vext
