#include "tool/loading.h"

#include <optional>
#include <string_view>

#include "platform/record_file.h"
#include "tool/fatal_error.h"

namespace vext {

namespace {

// Opens name for reading the host's records; fatal error code when it cannot be
// opened, whatever the reason.
RecordFile OpenOrFatal(const RunContext& ctx, const std::string& name, std::size_t recordSize,
                       RecordFile::Access access, std::uint8_t code) {
  std::optional<RecordFile> file = RecordFile::TryOpen(name, recordSize, access);
  if (!file) RaiseFatal(ctx, code);
  return std::move(*file);
}

std::string UsersDatName(const RunContext& ctx) { return ctx.DataDirectory + "USERS.DAT"; }

// The method chars of the commands that write the user record back.
constexpr std::string_view kCommandsChangingUser = "BCDFNRSVW";

}  // namespace

void LoadSetupAndHostData(RunContext& ctx) {
  ctx.setup = LoadSetupFile("VEXTDATA.DAT");
  // The whole field: the editor stores up to 50 characters (40 typed and the
  // separator it appends, or a native directory it found).
  ctx.bbsMainDir = ctx.setup.Get(SetupRecord::BbsMainDir);

  // The host's configuration and prompts are only read: opened read-only.
  RecordFile system = OpenOrFatal(ctx, ctx.bbsMainDir + "RENEGADE.DAT", SystemRecord::kSize,
                                  RecordFile::Access::ReadOnly, kRenegadeDatNotFound);
  system.Read(ctx.system.data());
  system.Close();
  ctx.DataDirectory = ctx.system.Get(SystemRecord::DataDirectory);
  ctx.MiscDirectory = ctx.system.Get(SystemRecord::MiscDirectory);

  RecordFile prompts = OpenOrFatal(ctx, ctx.DataDirectory + "STRING.DAT", PromptStrings::kSize,
                                   RecordFile::Access::ReadOnly, kStringDatNotFound);
  prompts.Read(ctx.prompts.data());
  prompts.Close();

  RecordFile users = OpenOrFatal(ctx, UsersDatName(ctx), UserRecord::kSize,
                                 RecordFile::Access::ReadWrite, kUsersDatNotFound);
  users.Close();
}

void ReadCurrentUser(RunContext& ctx) {
  RecordFile users = OpenOrFatal(ctx, UsersDatName(ctx), UserRecord::kSize,
                                 RecordFile::Access::ReadWrite, kUsersDatNotFound);
  // A command that changes the record keeps it locked until the run ends, so a run
  // for the same user on another node waits and then reads this one's change.
  const bool changes = kCommandsChangingUser.find(ctx.cmd.MethodChar) != std::string_view::npos;
  if (changes && !users.TryLockRecords(ctx.cmd.UserNum)) {
    if (ctx.hooks.userLockWait) ctx.hooks.userLockWait();
    users.LockRecords(ctx.cmd.UserNum);
  }
  users.Seek(ctx.cmd.UserNum);
  users.Read(ctx.user.data());
  if (changes)
    ctx.usersFile = std::move(users);
  else
    users.Close();
}

void WriteCurrentUser(RunContext& ctx) {
  if (ctx.hooks.beforeUserWrite) ctx.hooks.beforeUserWrite();
  if (ctx.usersFile) {
    ctx.usersFile->Seek(ctx.cmd.UserNum);
    ctx.usersFile->Write(ctx.user.data());
    return;
  }
  RecordFile users = RecordFile::Open(UsersDatName(ctx), UserRecord::kSize);
  users.Seek(ctx.cmd.UserNum);
  users.Write(ctx.user.data());
  users.Close();
}

void ReleaseCurrentUser(RunContext& ctx) {
  if (ctx.usersFile) ctx.usersFile->Close();
  ctx.usersFile.reset();
}

}  // namespace vext
