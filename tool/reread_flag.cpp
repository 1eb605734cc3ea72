#include "tool/reread_flag.h"

#include <optional>
#include <vector>

#include "platform/record_file.h"

namespace vext {

void AskHostToRereadUser(RunContext& ctx) {
  const NodeLayout* node = ctx.format->node;
  if (!node) return;
  int marked = 0;
  std::optional<RecordFile> file = RecordFile::TryOpen(ctx.DataDirectory + "MULTNODE.DAT", node->size);
  if (file) {
    std::vector<std::uint8_t> bytes(node->size);
    RecordView record(bytes.data(), bytes.size());
    const std::int64_t count = file->RecordCount();
    for (std::int64_t n = 0; n < count; ++n) {
      file->Seek(n);
      file->Read(bytes.data());
      const std::int32_t status = record.Number(node->Status);
      if (!((status >> node->activeBit) & 1) || record.Number(node->User) != ctx.cmd.UserNum)
        continue;
      record.SetNumber(node->Status, status | (1 << node->rereadBit));
      file->Seek(n);
      file->Write(bytes.data());
      ++marked;
    }
    file->Close();
  }
  if (marked == 0 && !ctx.rereadNoticeGiven) {
    ctx.rereadNoticeGiven = true;
    ctx.Progress(" - The BBS will undo this change if he is on line, unless it runs multinode");
  }
}

}  // namespace vext
