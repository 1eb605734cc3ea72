// Looking for a byte in a span of a regular file without copying the span into the
// process: the span is mapped read-only and searched where it lies. A file that
// shrinks while it is mapped cannot crash the search; the span then counts as not
// searchable and the caller reads it the ordinary way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/record_file.h"

namespace vext {

enum class SpanSearch { Absent, Present, NotSearchable };

// Whether byte occurs in [offset, offset + length) of file. offset must be a multiple
// of MappingGranularity().
SpanSearch SearchFileSpan(const RecordFile& file, std::int64_t offset, std::size_t length,
                          unsigned char byte);
// The alignment of offsets that SearchFileSpan takes (the page size).
std::size_t MappingGranularity();

}  // namespace vext
