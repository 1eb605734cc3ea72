/*
 * Builds the refusals, the lock message and the bounded read that the platform code hands back. A
 * refusal is a PlainFile without bytes, its words made to follow the file's name, and a read
 * yields bytes only when the whole content fits the limit.
 */
#include "spool/spool_files_common.h"

#include <utility>

namespace vext::spool::detail {

std::string WhyNot(EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory: return "is a directory";
    case EntryKind::Link: return "is a link, which is not followed";
    case EntryKind::Pipe: return "is a named pipe";
    case EntryKind::Device: return "is a device";
    case EntryKind::None: return "is gone";
    default: return "is not a plain file";
  }
}

PlainFile Refused(EntryKind kind, std::string why) { return {std::nullopt, kind, std::move(why)}; }

PlainFile TooLong(std::size_t maxBytes) {
  return Refused(EntryKind::File, "is longer than " + std::to_string(maxBytes) + " bytes");
}

PlainFile ReadToEnd(std::size_t maxBytes, const ReadSome& readSome) {
  // One byte more than is allowed, so that a file grown since its size was checked shows itself:
  // with maxBytes 4 the buffer holds 5, and a fifth byte means too long.
  std::string bytes(maxBytes + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    std::string error;
    const long long n = readSome(bytes.data() + got, bytes.size() - got, error);
    if (n < 0) return Refused(EntryKind::File, "cannot be read: " + error);
    got += static_cast<std::size_t>(n);
    if (n == 0 || got == bytes.size()) break;
  }
  if (got > maxBytes) return TooLong(maxBytes);
  bytes.resize(got);
  return {std::move(bytes), EntryKind::File, {}};
}

FolderInUse HeldByAnother(const std::filesystem::path& dir, std::string holder) {
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r')) holder.pop_back();
  // Only digits are quoted as a process number; empty or garbled text gives the message without
  // one.
  const bool number = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
  return FolderInUse(dir.string() + " is served already by " +
                     (number ? "vext-spool process " + holder : std::string("another vext-spool")) +
                     "; this one ends without touching it");
}

}  // namespace vext::spool::detail
