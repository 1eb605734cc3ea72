#include "tool/loading.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "core/host_detect.h"
#include "platform/record_file.h"
#include "tool/command_table.h"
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
void ChooseFormat(const RunContext& ctx, LoadedBoard& board) {
  const HostDetection found = DetectHost(board.bbsMainDir);
  switch (found.result) {
    case HostDetection::Result::Known: board.format = found.format; return;
    case HostDetection::Result::Missing: RaiseFatal(ctx, kRenegadeDatNotFound);
    case HostDetection::Result::TooShort: return;  // the read below reports it
    case HostDetection::Result::Unknown:
      throw FatalError(kUnknownFormat, UnknownFormatLine(board.bbsMainDir, found.systemSize));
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

}  // namespace

void LoadSetupAndHostData(RunContext& ctx) {
  LoadedBoard setupOnly;
  setupOnly.setup = LoadSetupFile("VEXTDATA.DAT");
  ctx.LoadBoard(std::move(setupOnly));
  LoadHostData(ctx);
}

void LoadHostData(RunContext& ctx) {
  LoadHostFiles(ctx);
  RecordFile users = OpenOrFatal(ctx, UsersDatName(ctx), ctx.U().size,
                                 RecordFile::Access::ReadWrite, kUsersDatNotFound);
  users.Close();
}

void LoadHostFiles(RunContext& ctx) {
  LoadedBoard board;
  board.setup = ctx.setup;
  // The whole field: the editor stores up to 50 characters (40 typed and the
  // separator it appends, or a native directory it found).
  board.bbsMainDir = board.setup.Get(SetupRecord::BbsMainDir);
  ChooseFormat(ctx, board);

  // The host's configuration and prompts are only read: opened read-only.
  RecordFile system = OpenOrFatal(ctx, board.bbsMainDir + "RENEGADE.DAT",
                                  board.format->systemSize, RecordFile::Access::ReadOnly,
                                  kRenegadeDatNotFound);
  system.Read(board.system.data());
  system.Close();
  const ConstRecordView read(board.system.data(), board.format->systemSize);
  board.DataDirectory = read.Text(board.format->system->DataDirectory);
  board.MiscDirectory = read.Text(board.format->system->MiscDirectory);
  // What is loaded so far: the fatal errors from here on name the DATA directory.
  ctx.LoadBoard(board);

  if (ctx.format->prompts == PromptSource::StringDat) {
    RecordFile prompts = OpenOrFatal(ctx, ctx.DataDirectory + "STRING.DAT", PromptStrings::kSize,
                                     RecordFile::Access::ReadOnly, kStringDatNotFound);
    prompts.Read(board.prompts.data());
    prompts.Close();
  } else {
    board.languagePrompts = ReadLanguagePrompts(ctx.SystemView().Text(ctx.S().TextPath));
  }
  if (ctx.format->profile->Key.present()) board.validationFile = ReadValidationFile(ctx);
  ctx.LoadBoard(std::move(board));
}

void ReadCurrentUser(RunContext& ctx) {
  RecordFile users = OpenOrFatal(ctx, UsersDatName(ctx), ctx.U().size,
                                 RecordFile::Access::ReadWrite, kUsersDatNotFound);
  // A command that changes the record keeps it locked until the run ends, so a run
  // for the same user on another node waits and then reads this one's change.
  const Command* command = FindCommand(ctx.cmd.MethodChar);
  const bool changes = command && command->changesUser;
  if (changes && !users.TryLockRecords(ctx.cmd.UserNum)) {
    if (ctx.hooks.userLockWait) ctx.hooks.userLockWait();
    users.LockRecords(ctx.cmd.UserNum);
  }
  users.Seek(ctx.cmd.UserNum);
  users.Read(ctx.user.data());
  if (changes)
    ctx.userLock.file_ = std::move(users);
  else
    users.Close();
}

void WriteCurrentUser(RunContext& ctx) {
  // Only a command that changes the record holds its lock: a write without it could
  // undo another node's change made since the record was read.
  std::optional<RecordFile>& users = ctx.userLock.file_;
  if (!users)
    throw std::logic_error("the user record is written without its lock (method char " +
                           std::string(1, ctx.cmd.MethodChar) + ")");
  if (ctx.hooks.beforeUserWrite) ctx.hooks.beforeUserWrite();
  users->Seek(ctx.cmd.UserNum);
  users->Write(ctx.user.data());
  AskHostToRereadUser(ctx);
}

void ReleaseCurrentUser(RunContext& ctx) {
  std::optional<RecordFile>& users = ctx.userLock.file_;
  if (users) users->Close();
  users.reset();
}

}  // namespace vext
