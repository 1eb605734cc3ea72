#include "platform/mapped_scan.h"

namespace vext {

// No mapping on Windows: every span is read the ordinary way.
std::size_t MappingGranularity() { return 64 * 1024; }

SpanSearch SearchFileSpan(const RecordFile&, std::int64_t, std::size_t length, unsigned char) {
  return length == 0 ? SpanSearch::Absent : SpanSearch::NotSearchable;
}

}  // namespace vext
