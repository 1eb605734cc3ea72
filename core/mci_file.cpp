// VEXTMCI.DAT operations. A change of the record set is written whole to a temporary
// file, flushed, and renamed over VEXTMCI.DAT in one step, so the old or the new file
// exists at every moment. Only whole records count: a partial record at the end of
// the file is dropped by the first rewrite.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/mci_record.h"
#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {
namespace {

constexpr const char* kMciFile = "VEXTMCI.DAT";
// The spelling under which a missing file is created.
constexpr const char* kMciFileCreated = "VextMCI.DAT";
constexpr const char* kInsertTemp = "MCITEMP.!!!";
constexpr const char* kDeleteTemp = "VEXTMCI.!!!";
constexpr std::size_t kRecordSize = MciRecord::kSize;
constexpr std::int64_t kChunkRecords = 512;
constexpr std::int64_t kMaxRecords = std::numeric_limits<std::int16_t>::max();

constexpr std::int16_t kAnswerFileItem = 150;

// Only an answer-file record carries a base name.
MciRecord Normalised(const MciRecord& rec) {
  MciRecord out = rec;
  if (out.Get(MciRecord::ItemNumber) != kAnswerFileItem) out.Set(MciRecord::FileBaseName, "");
  return out;
}

// Reads the whole records of source in chunks and hands each to visit(record,
// position). Stops early when the file turns out shorter than it was.
template <typename Visit>
void ForEachRecord(RecordFile& source, Visit visit) {
  const std::int64_t count = source.RecordCount();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(kChunkRecords) * kRecordSize);
  source.Seek(0);
  MciRecord rec;
  for (std::int64_t done = 0; done < count;) {
    std::int64_t want = std::min(kChunkRecords, count - done);
    std::size_t got = source.ReadBlock(buffer.data(), static_cast<std::size_t>(want) * kRecordSize);
    std::int64_t whole = static_cast<std::int64_t>(got / kRecordSize);
    for (std::int64_t i = 0; i < whole; ++i) {
      std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(i) * kRecordSize, kRecordSize,
                  rec.bytes.begin());
      visit(rec, done + i);
    }
    if (whole < want) break;
    done += whole;
  }
}

// Collects records for the temporary file and writes them out in chunks.
class TempWriter {
 public:
  explicit TempWriter(RecordFile& file) : file_(file) {}
  void Append(const MciRecord& rec) {
    buffer_.insert(buffer_.end(), rec.bytes.begin(), rec.bytes.end());
    ++count_;
    if (buffer_.size() >= static_cast<std::size_t>(kChunkRecords) * kRecordSize) Flush();
  }
  void Flush() {
    if (!buffer_.empty()) file_.WriteBlock(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  std::int64_t count() const { return count_; }

 private:
  RecordFile& file_;
  std::vector<std::uint8_t> buffer_;
  std::int64_t count_ = 0;
};

// Replaces VEXTMCI.DAT through tempName by the records fill writes (see
// ReplaceThroughTemporary). Returns the number of records written.
template <typename Fill>
std::int64_t RewriteThrough(const char* tempName, RecordFile& source, Fill fill) {
  std::int64_t count = 0;
  ReplaceThroughTemporary(kMciFile, tempName, kRecordSize, [&](RecordFile& temp) {
    TempWriter writer(temp);
    fill(writer);
    writer.Flush();
    count = writer.count();
    source.Close();
  });
  return count;
}

std::int16_t Clamped16(std::int64_t n) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(n, 0, kMaxRecords));
}

}  // namespace

bool ReadMciRecord(std::int16_t position, MciRecord& rec) {
  RecordFile file = RecordFile::Open(kMciFile, kRecordSize, RecordFile::Access::ReadOnly);
  if (position < 0 || position >= file.RecordCount()) {
    file.Close();
    return false;
  }
  file.Seek(position);
  file.Read(rec.data());
  file.Close();
  return true;
}

void WriteMciRecord(std::int16_t position, const MciRecord& rec) {
  RecordFile file = RecordFile::Open(kMciFile, kRecordSize);
  // Writing back what was read; a position past the end would leave a hole of
  // zero records in the sorted file.
  if (position < 0 || position > file.RecordCount())
    throw DosError(kDosDiskWriteError, "Write record " + std::to_string(position), kMciFile);
  file.Seek(position);
  MciRecord out = Normalised(rec);
  file.Write(out.data());
  file.Close();
}

std::int16_t InsertMciRecord(const MciRecord& rec, std::int16_t& mciCount) {
  const MciRecord record = Normalised(rec);
  int error = 0;
  std::optional<RecordFile> source =
      RecordFile::TryOpen(kMciFile, kRecordSize, RecordFile::Access::ReadWrite, &error);
  if (!source) {
    // Only a missing file is created anew; any other failure must not replace it.
    if (error != kDosFileNotFound && error != 0) throw DosError(error, "Open", kMciFile);
    RecordFile created = RecordFile::Create(kMciFileCreated, kRecordSize);
    created.Write(record.data());
    created.Sync();
    created.Close();
    mciCount = 1;
    return 0;
  }

  const std::string letters = record.Get(MciRecord::Letters);
  std::int64_t placedAt = -1;
  std::int64_t written = RewriteThrough(kInsertTemp, *source, [&](TempWriter& out) {
    ForEachRecord(*source, [&](const MciRecord& r, std::int64_t position) {
      if (placedAt >= 0) {
        out.Append(r);
        return;
      }
      int order = r.Get(MciRecord::Letters).compare(letters);
      if (order < 0) {
        out.Append(r);
        return;
      }
      placedAt = position;
      out.Append(record);
      if (order > 0) out.Append(r);
    });
    if (placedAt < 0) {
      placedAt = out.count();
      out.Append(record);
    }
    // Positions and counts are 16-bit in the callers.
    if (out.count() > kMaxRecords)
      throw DosError(kDosDiskWriteError, "Insert record (file full)", kMciFile);
  });
  mciCount = Clamped16(written);
  return static_cast<std::int16_t>(placedAt);
}

void DeleteMciRecord(std::int16_t position, std::int16_t& mciCount) {
  RecordFile source = RecordFile::Open(kMciFile, kRecordSize);
  std::int64_t written = RewriteThrough(kDeleteTemp, source, [&](TempWriter& out) {
    ForEachRecord(source, [&](const MciRecord& r, std::int64_t i) {
      if (i != position) out.Append(r);
    });
  });
  mciCount = Clamped16(written);
}

}  // namespace vext
