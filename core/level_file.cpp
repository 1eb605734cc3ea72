// VEXTLEVS.DAT operations. Records are never reordered: editing rewrites a record in
// place, a new level is appended, and a deletion rewrites the file through
// VEXTLEVS.!!!, which is flushed and renamed over VEXTLEVS.DAT in one step.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {
namespace {

constexpr const char* kLevelFile = "VEXTLEVS.DAT";
constexpr const char* kDeleteTemp = "VEXTLEVS.!!!";
constexpr std::size_t kRecordSize = LevelRecord::kSize;
constexpr std::int64_t kChunkRecords = 64;
constexpr std::int64_t kMaxRecords = std::numeric_limits<std::int16_t>::max();

// Copies every whole record of source except the one at skip to temp, in order;
// returns the number copied. A partial record at the end is not a record.
std::int64_t CopyAllBut(RecordFile& source, RecordFile& temp, std::int64_t skip) {
  const std::int64_t count = source.RecordCount();
  std::vector<std::uint8_t> in(static_cast<std::size_t>(kChunkRecords) * kRecordSize);
  std::vector<std::uint8_t> out;
  out.reserve(in.size());
  std::int64_t copied = 0;
  source.Seek(0);
  for (std::int64_t done = 0; done < count;) {
    std::int64_t want = std::min(kChunkRecords, count - done);
    std::size_t got = source.ReadBlock(in.data(), static_cast<std::size_t>(want) * kRecordSize);
    std::int64_t whole = static_cast<std::int64_t>(got / kRecordSize);
    out.clear();
    for (std::int64_t i = 0; i < whole; ++i) {
      if (done + i == skip) continue;
      auto first = in.begin() + static_cast<std::ptrdiff_t>(i) * kRecordSize;
      out.insert(out.end(), first, first + kRecordSize);
      ++copied;
    }
    if (!out.empty()) temp.WriteBlock(out.data(), out.size());
    if (whole < want) break;
    done += whole;
  }
  return copied;
}

}  // namespace

void DefaultLevelRecord(LevelRecord& rec) {
  for (TextField f : {LevelRecord::CityState, LevelRecord::UserDefinedString1,
                      LevelRecord::UserDefinedString2, LevelRecord::UserDefinedString3,
                      LevelRecord::SysOpNote, LevelRecord::MetInputFile,
                      LevelRecord::MetOutputFile, LevelRecord::NotMetInputFile,
                      LevelRecord::NotMetOutputFile, LevelRecord::ActionStr,
                      LevelRecord::Reserved650})
    rec.Set(f, " ");
  for (TextField f : {LevelRecord::Birthdate, LevelRecord::FirstOnDate, LevelRecord::LastOnDate})
    rec.Set(f, "01/01/01");
  rec.Set(LevelRecord::Gender, ' ');
  // "No requirement" is -1 in every counter: the 32-bit ones at 210..277 and the
  // 16-bit ones at 290..299.
  std::memset(rec.data() + LevelRecord::TotalTimeOn.offset, 0xFF,
              LevelRecord::FilesDwnldedToday.offset + 4 - LevelRecord::TotalTimeOn.offset);
  std::memset(rec.data() + LevelRecord::MailWaiting.offset, 0xFF,
              LevelRecord::DLSecurityLevel.offset + 2 - LevelRecord::MailWaiting.offset);
  for (SetField f : {LevelRecord::UserFlags, LevelRecord::ArFlags})
    std::memset(rec.SetBytes(f), 0, f.size);
  rec.Set(LevelRecord::ActionTaken, 0);
}

void ReadLevelRecord(std::int16_t position, LevelRecord& rec) {
  RecordFile file = RecordFile::Open(kLevelFile, kRecordSize, RecordFile::Access::ReadOnly);
  if (position < 0)
    throw DosError(kDosReadPastEnd, "Read record " + std::to_string(position), kLevelFile);
  file.Seek(position);
  file.Read(rec.data());
  file.Close();
}

void WriteLevelRecord(std::int16_t position, const LevelRecord& rec) {
  RecordFile file = RecordFile::Open(kLevelFile, kRecordSize);
  // One past the last record appends; further out would leave a hole of zero
  // records that would read back as levels.
  if (position < 0 || position > file.RecordCount())
    throw DosError(kDosDiskWriteError, "Write record " + std::to_string(position), kLevelFile);
  file.Seek(position);
  file.Write(rec.data());
  file.Close();
}

void DeleteLevelRecord(std::int16_t position, std::int16_t& levelCount) {
  RecordFile source = RecordFile::Open(kLevelFile, kRecordSize);
  std::int64_t remaining = 0;
  ReplaceThroughTemporary(kLevelFile, kDeleteTemp, kRecordSize, [&](RecordFile& temp) {
    remaining = CopyAllBut(source, temp, position);
    source.Close();
  });
  // The count follows the file but never drops below 1: when the only level went,
  // the caller writes a default level at position 0 at once.
  levelCount = static_cast<std::int16_t>(std::clamp<std::int64_t>(remaining, 1, kMaxRecords));
}

}  // namespace vext
