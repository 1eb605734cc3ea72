#include "tool/loading.h"

#include <optional>
#include <string_view>

#include "core/host_detect.h"
#include "platform/record_file.h"
#include "tool/fatal_error.h"
#include "tool/reread_flag.h"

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

// Finds the board's generation before anything else is opened: a format that is not
// known is refused before a single byte could be written into it.
void ChooseFormat(RunContext& ctx) {
  const HostDetection found = DetectHost(ctx.bbsMainDir);
  switch (found.result) {
    case HostDetection::Result::Known: ctx.format = found.format; return;
    case HostDetection::Result::Missing: RaiseFatal(ctx, kRenegadeDatNotFound);
    case HostDetection::Result::TooShort: return;  // the read below reports it
    case HostDetection::Result::Unknown:
      throw FatalError(kUnknownFormat, UnknownFormatLine(ctx.bbsMainDir, found.systemSize));
  }
}

// VALIDATE.DAT's whole records; none when it is missing or unreadable.
std::string ReadValidationFile(const RunContext& ctx) {
  const std::size_t size = ctx.format->profile->size;
  std::optional<RecordFile> file =
      RecordFile::TryOpen(ctx.DataDirectory + "VALIDATE.DAT", size, RecordFile::Access::ReadOnly);
  if (!file) return {};
  std::string bytes(static_cast<std::size_t>(file->RecordCount()) * size, '\0');
  bytes.resize(file->ReadBlock(bytes.data(), bytes.size()) / size * size);
  file->Close();
  return bytes;
}

// The method chars of the commands that write the user record back.
constexpr std::string_view kCommandsChangingUser = "BCDFNRSVW";

}  // namespace

void LoadSetupAndHostData(RunContext& ctx) {
  ctx.setup = LoadSetupFile("VEXTDATA.DAT");
  LoadHostData(ctx);
}

void LoadHostData(RunContext& ctx) {
  // The whole field: the editor stores up to 50 characters (40 typed and the
  // separator it appends, or a native directory it found).
  ctx.bbsMainDir = ctx.setup.Get(SetupRecord::BbsMainDir);
  ChooseFormat(ctx);

  // The host's configuration and prompts are only read: opened read-only.
  RecordFile system = OpenOrFatal(ctx, ctx.bbsMainDir + "RENEGADE.DAT", ctx.format->systemSize,
                                  RecordFile::Access::ReadOnly, kRenegadeDatNotFound);
  system.Read(ctx.system.data());
  system.Close();
  ctx.DataDirectory = ctx.SystemView().Text(ctx.S().DataDirectory);
  ctx.MiscDirectory = ctx.SystemView().Text(ctx.S().MiscDirectory);

  if (ctx.format->prompts == PromptSource::StringDat) {
    RecordFile prompts = OpenOrFatal(ctx, ctx.DataDirectory + "STRING.DAT", PromptStrings::kSize,
                                     RecordFile::Access::ReadOnly, kStringDatNotFound);
    prompts.Read(ctx.prompts.data());
    prompts.Close();
  } else {
    ctx.languagePrompts = ReadLanguagePrompts(ctx.SystemView().Text(ctx.S().TextPath));
  }
  if (ctx.format->profile->Key.present()) ctx.validationFile = ReadValidationFile(ctx);

  RecordFile users = OpenOrFatal(ctx, UsersDatName(ctx), ctx.U().size,
                                 RecordFile::Access::ReadWrite, kUsersDatNotFound);
  users.Close();
}

void ReadCurrentUser(RunContext& ctx) {
  RecordFile users = OpenOrFatal(ctx, UsersDatName(ctx), ctx.U().size,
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
    AskHostToRereadUser(ctx);
    return;
  }
  RecordFile users = RecordFile::Open(UsersDatName(ctx), ctx.U().size);
  users.Seek(ctx.cmd.UserNum);
  users.Write(ctx.user.data());
  users.Close();
  AskHostToRereadUser(ctx);
}

void ReleaseCurrentUser(RunContext& ctx) {
  if (ctx.usersFile) ctx.usersFile->Close();
  ctx.usersFile.reset();
}

}  // namespace vext
