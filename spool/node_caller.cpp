/*
 * Finds which user is on line at a node by following a chain of record files, each of which tells
 * how or where to read the next. The setup record gives the board's main directory, the host
 * detected there gives the record layouts, and the system record gives the data directory that
 * holds the node file. The first link that fails ends the search with a refusal that says why.
 */
#include "spool/node_caller.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/host_detect.h"
#include "core/host_field.h"
#include "core/setup_record.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext::spool {

namespace {

std::optional<std::vector<std::uint8_t>> ReadRecord(const std::string& dosName, std::size_t size,
                                                    std::int64_t n) {
  std::optional<RecordFile> file = RecordFile::TryOpen(dosName, size, RecordFile::Access::ReadOnly);
  // Records count from 0, so of 5 records the last n is 4; node 0, asked for as record -1, also
  // ends here.
  if (!file || n < 0 || n >= file->RecordCount()) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  file->Seek(n);
  file->Read(bytes.data());
  file->Close();
  return bytes;
}

NodeCaller Refuse(std::string why) { return {false, -1, std::move(why)}; }

NodeCaller Find(int node) {
  const auto setup = ReadRecord("VEXTDATA.DAT", SetupRecord::kSize, 0);
  if (!setup) return Refuse("VEXTDATA.DAT cannot be read in the add-on's directory.");
  SetupRecord record;
  std::memcpy(record.data(), setup->data(), setup->size());
  const std::string mainDir = record.Get(SetupRecord::BbsMainDir);

  const HostDetection detected = DetectHost(mainDir);
  if (detected.result != HostDetection::Result::Known)
    return Refuse(mainDir + "RENEGADE.DAT cannot be read, or its format is unknown.");
  const HostFormat& format = *detected.format;
  // Checked before the node layout and the MultiNode field are used below.
  if (format.node == nullptr || !format.system->MultiNode.present())
    return Refuse("This host keeps no node file: name the caller on the line.");
  auto system = ReadRecord(mainDir + "RENEGADE.DAT", format.systemSize, 0);
  if (!system) return Refuse(mainDir + "RENEGADE.DAT cannot be read.");
  const RecordView systemView(system->data(), system->size());
  if (systemView.Number(format.system->MultiNode) == 0)
    return Refuse("The BBS does not run multinode, so the node's caller is not known.");
  const std::string dataDir = systemView.Text(format.system->DataDirectory);

  // Node 1 is record 0; a node past the file's end is refused like an idle one.
  auto nodeRecord = ReadRecord(dataDir + "MULTNODE.DAT", format.node->size, node - 1);
  if (!nodeRecord) return Refuse("No user is on line at node " + std::to_string(node) + ".");
  RecordView nodeView(nodeRecord->data(), nodeRecord->size());
  const std::int32_t status = nodeView.Number(format.node->Status);
  const std::int32_t user = nodeView.Number(format.node->User);
  if (!format.node->Active(status) || user <= 0)
    return Refuse("No user is on line at node " + std::to_string(node) + ".");

  return {true, user, {}};
}

}  // namespace

NodeCaller CallerAtNode(int node) {
  try {
    return Find(node);
  } catch (const DosError& e) {
    // Only DosError becomes a refusal; other exceptions pass to the caller.
    return Refuse(e.ReportLine());
  }
}

}  // namespace vext::spool
