#include "tool/reread_flag.h"

#include <optional>
#include <vector>

#include "platform/record_file.h"

namespace vext {

void AskHostToRereadUser(RunContext& ctx) {
  const NodeLayout* node = ctx.format->node;
  if (!node) return;
  // With multinode off the host never opens its node file (whatever an earlier day
  // left in it) and writes its copy back at logoff: only the sysop can help.
  if (ctx.SystemView().Number(ctx.S().MultiNode) == 0) {
    if (!ctx.rereadNoticeGiven) {
      ctx.rereadNoticeGiven = true;
      ctx.Progress(
          " - The BBS undoes this if he is on line; multinode (one node is enough) stops it");
    }
    return;
  }
  // A caller on no active node is not on line: his record is the host's to read.
  std::optional<RecordFile> file = RecordFile::TryOpen(ctx.DataDirectory + "MULTNODE.DAT", node->size);
  if (file) {
    std::vector<std::uint8_t> bytes(node->size);
    RecordView record(bytes.data(), bytes.size());
    const std::int64_t count = file->RecordCount();
    for (std::int64_t n = 0; n < count; ++n) {
      file->Seek(n);
      file->Read(bytes.data());
      const std::int32_t status = record.Number(node->Status);
      if (!node->Active(status) || record.Number(node->User) != ctx.cmd.UserNum)
        continue;
      record.SetNumber(node->Status, status | (1 << node->rereadBit));
      file->Seek(n);
      file->Write(bytes.data());
    }
    file->Close();
  }
}

}  // namespace vext
