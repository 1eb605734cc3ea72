#include "tool/loading.h"

#include <optional>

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
  users.Seek(ctx.cmd.UserNum);
  users.Read(ctx.user.data());
  users.Close();
}

void WriteCurrentUser(RunContext& ctx) {
  RecordFile users = RecordFile::Open(UsersDatName(ctx), UserRecord::kSize);
  users.Seek(ctx.cmd.UserNum);
  users.Write(ctx.user.data());
  users.Close();
}

}  // namespace vext
