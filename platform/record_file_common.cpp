// The members of RecordFile that are the same on every platform: record numbers,
// sizes and the locks by record; and the replace through a temporary file. The calls
// to the system are in posix/record_file.cpp and win32/record_file.cpp.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {

RecordFile::RecordFile(int fd, std::string name, std::size_t recordSize)
    : fd_(fd), name_(std::move(name)), recordSize_(recordSize == 0 ? 1 : recordSize) {}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      recordSize_(other.recordSize_),
      offset_(other.offset_) {}

void RecordFile::Seek(std::int64_t recordNumber) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "seek", name_);
  const auto size = static_cast<std::int64_t>(recordSize_);
  if (recordNumber < 0 || recordNumber > INT64_MAX / size) {
    throw DosError(kDosSeekError, "seek", name_);
  }
  offset_ = recordNumber * size;
}

std::int64_t RecordFile::Position() const {
  return offset_ / static_cast<std::int64_t>(recordSize_);
}

bool RecordFile::Eof() const { return offset_ >= SizeInBytes(); }

std::int64_t RecordFile::RecordCount() const {
  return SizeInBytes() / static_cast<std::int64_t>(recordSize_);
}

void RecordFile::Read(void* record) {
  const std::int64_t at = offset_;
  if (ReadBlock(record, recordSize_) != recordSize_) {
    offset_ = at;
    throw DosError(kDosReadPastEnd, "read", name_);
  }
}

void RecordFile::Write(const void* record) { WriteBlock(record, recordSize_); }

void RecordFile::LockRecords(std::int64_t first, std::int64_t count) {
  LockRange(first, count, true);
}

bool RecordFile::TryLockRecords(std::int64_t first, std::int64_t count) {
  return LockRange(first, count, false);
}

void ReplaceThroughTemporary(const std::string& dosName, const std::string& tempName,
                             std::size_t recordSize,
                             const std::function<void(RecordFile& temp)>& write) {
  RecordFile temp = RecordFile::Create(tempName, recordSize);
  try {
    write(temp);
    temp.Sync();
    temp.Close();
    RenameFile(tempName, dosName);
  } catch (...) {
    // Whatever fails here would only hide the error that matters.
    try {
      temp.Close();
    } catch (...) {
    }
    try {
      DeleteFile(tempName);
    } catch (...) {
    }
    throw;
  }
}

}  // namespace vext
