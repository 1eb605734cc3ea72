// W: appends a short message for the current user to the host's SHORTMSG.DAT, or
// creates the file with it where the board has none yet, and sets his
// messages-waiting flag.
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "core/index_record.h"
#include "core/user_record.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"
#include "tool/commands/commands.h"
#include "tool/loading.h"

namespace vext {

namespace {

// Other nodes may append at the same moment: the end is found and written under
// one lock. A partial record at the end is overwritten.
void Append(RecordFile& file, const ShortMessageRecord& message) {
  file.LockExclusive();
  file.Seek(file.RecordCount());
  file.Write(message.data());
  file.Close();
}

void DeleteQuietly(const std::string& name) {
  try {
    DeleteFile(name);
  } catch (const DosError&) {
    // The failure worth reporting is the one that led here.
  }
}

// A temporary file of this run's own beside name.DAT (name.000 to name.999, from a
// start that differs from run to run). A failure is reported on name.DAT, the file
// the sysop knows.
RecordFile CreateTemporary(const std::string& name, std::string& tempName) {
  const std::string stem = name.substr(0, name.size() - 3);
  const auto start = static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() % 1000);
  try {
    for (unsigned k = 0; k < 1000; ++k) {
      const std::string digits = std::to_string((start + k) % 1000);
      tempName = stem + std::string(3 - digits.size(), '0') + digits;
      std::optional<RecordFile> file = RecordFile::CreateNew(tempName, ShortMessageRecord::kSize);
      if (file) return std::move(*file);
    }
  } catch (const DosError& e) {
    throw DosError(e.code(), e.operation(), name);
  }
  throw DosError(kDosAccessDenied, "create", name);
}

// The host creates SHORTMSG.DAT with its first message; so does W. The file is
// written whole under a temporary name, locked as an append locks it, and moved
// into place only where no file has appeared there meanwhile. False when one has:
// the message is then the other file's to take.
bool CreateWithMessage(const std::string& name, const ShortMessageRecord& message) {
  std::string tempName;
  RecordFile temp = CreateTemporary(name, tempName);
  bool placed = false;
  try {
    temp.LockExclusive();
    temp.Write(message.data());
    temp.Sync();
    placed = RenameFileIfAbsent(tempName, name);
    temp.Close();
  } catch (const DosError&) {
    try {
      temp.Close();
    } catch (const DosError&) {
    }
    if (!placed) DeleteQuietly(tempName);
    throw;
  }
  if (!placed) DeleteQuietly(tempName);
  return placed;
}

}  // namespace

void WriteShortMessage(RunContext& ctx) {
  const std::string name = ctx.DataDirectory + "SHORTMSG.DAT";
  ShortMessageRecord message;  // zeros after the text
  message.Set(ShortMessageRecord::ShortMsgText, ctx.OptionText(1));
  message.Set(ShortMessageRecord::ShortMsgUser, ctx.cmd.UserNum);

  // A file that is there but cannot be opened is an error, not an absence.
  int error = 0;
  auto file = RecordFile::TryOpen(name, ShortMessageRecord::kSize, RecordFile::Access::ReadWrite,
                                  &error);
  if (!file && error != kDosFileNotFound) throw DosError(error, "open", name);
  if (!file && ctx.hooks.shortMessagesMissing) ctx.hooks.shortMessagesMissing();
  if (file) {
    Append(*file, message);
  } else if (!CreateWithMessage(name, message)) {
    // Another node created it between the look and the move: append to its file.
    RecordFile created = RecordFile::Open(name, ShortMessageRecord::kSize);
    Append(created, message);
  }

  ctx.UserView().Put(ctx.U().UserFlags, UserRecord::kShortMessageFlag, true);
  WriteCurrentUser(ctx);
}

}  // namespace vext
