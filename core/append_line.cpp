#include "core/append_line.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/dos_error.h"
#include "platform/record_file.h"

namespace vext {

namespace {

constexpr char kEndMark = 0x1A;
constexpr std::size_t kBlock = 64 * 1024;

// Byte offset of the first end mark, or the size when there is none.
std::int64_t FindEndMark(RecordFile& file, std::int64_t size, std::vector<char>& buffer) {
  file.Seek(0);
  std::int64_t at = 0;
  while (at < size) {
    const std::size_t n = file.ReadBlock(buffer.data(), buffer.size());
    if (n == 0) break;
    if (const void* mark = std::memchr(buffer.data(), kEndMark, n))
      return at + (static_cast<const char*>(mark) - buffer.data());
    at += static_cast<std::int64_t>(n);
  }
  return size;
}

}  // namespace

void AppendLine(const std::string& fileName, const std::string& line) {
  int error = 0;
  std::optional<RecordFile> file =
      RecordFile::TryOpen(fileName, 1, RecordFile::Access::ReadWrite, &error);
  if (!file) throw DosError(error, "append", fileName);

  std::vector<char> buffer(kBlock);
  const std::int64_t size = file->SizeInBytes();
  const std::int64_t mark = FindEndMark(*file, size, buffer);
  const std::string text = line + "\r\n";
  const auto shift = static_cast<std::int64_t>(text.size());

  // The bytes from the mark on move up by the line's length, last block first, so no
  // block is overwritten before it has been moved.
  for (std::int64_t end = size; end > mark;) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(end - mark, kBlock));
    const std::int64_t start = end - static_cast<std::int64_t>(n);
    file->Seek(start);
    if (file->ReadBlock(buffer.data(), n) != n) throw DosError(kDosReadPastEnd, "read", fileName);
    file->Seek(start + shift);
    file->WriteBlock(buffer.data(), n);
    end = start;
  }
  file->Seek(mark);
  file->WriteBlock(text.data(), text.size());
  file->Close();
}

}  // namespace vext
