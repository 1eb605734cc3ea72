// What the POSIX and Windows sides of spool_files share: the refusals' words, the
// bounded read of a file already opened, and the message of a folder held by another.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "spool/spool_files.h"

namespace vext::spool::detail {

std::string WhyNot(EntryKind kind);
PlainFile Refused(EntryKind kind, std::string why);
inline PlainFile Refused(EntryKind kind) { return Refused(kind, WhyNot(kind)); }
PlainFile TooLong(std::size_t maxBytes);

// Reads to the end through readSome, which fills at most `room` bytes and returns how
// many (0 at the end), or -1 with `error` set. A file grown past maxBytes while it is
// read is refused as too long.
using ReadSome = std::function<long long(char* into, std::size_t room, std::string& error)>;
PlainFile ReadToEnd(std::size_t maxBytes, const ReadSome& readSome);

// The error for a folder whose lock file another holds; `holder` is what the file
// holds, the holder's process number when he wrote it.
FolderInUse HeldByAnother(const std::filesystem::path& dir, std::string holder);

}  // namespace vext::spool::detail
