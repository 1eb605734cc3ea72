// W: appends a short message for the current user to the host's SHORTMSG.DAT and
// sets his messages-waiting flag.
#include "core/index_record.h"
#include "core/user_record.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "tool/commands/commands.h"
#include "tool/loading.h"

namespace vext {

void WriteShortMessage(RunContext& ctx) {
  // The host owns SHORTMSG.DAT: without it there is nobody to read the message. A file
  // that is there but cannot be opened is an error, not an absence.
  const std::string name = ctx.DataDirectory + "SHORTMSG.DAT";
  int error = 0;
  auto file = RecordFile::TryOpen(name, ShortMessageRecord::kSize, RecordFile::Access::ReadWrite,
                                  &error);
  if (!file && error != kDosFileNotFound && error != kDosPathNotFound)
    throw DosError(error, "open", name);
  if (!file) return;

  ShortMessageRecord message;  // zeros after the text
  message.Set(ShortMessageRecord::ShortMsgText, ctx.OptionText(1));
  message.Set(ShortMessageRecord::ShortMsgUser, ctx.cmd.UserNum);

  // Other nodes may append at the same moment: the end is found and written under
  // one lock. A partial record at the end is overwritten.
  file->LockExclusive();
  file->Seek(file->RecordCount());
  file->Write(message.data());
  file->Close();

  ctx.UserView().Put(ctx.U().UserFlags, UserRecord::kShortMessageFlag, true);
  WriteCurrentUser(ctx);
}

}  // namespace vext
