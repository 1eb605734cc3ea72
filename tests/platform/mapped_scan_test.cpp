// Searching a span of a file where it lies, and the span that cannot be searched.
#include "platform/mapped_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

TEST(MappedScanTest, FindsOrMissesTheByteAndRefusesWhatItCannotMap) {
  test::PlatformTempDir dir;
  const std::size_t page = MappingGranularity();
  std::string text(3 * page, 'x');
  text[2 * page + 7] = '&';
  test::WriteFile(dir.path() + "/in.txt", text);
  RecordFile file = RecordFile::Open(dir.path() + "/in.txt", 1, RecordFile::Access::ReadOnly);

  EXPECT_EQ(SearchFileSpan(file, 0, 2 * page, '&'), SpanSearch::Absent);
  EXPECT_EQ(SearchFileSpan(file, 0, 3 * page, '&'), SpanSearch::Present);
  EXPECT_EQ(SearchFileSpan(file, static_cast<std::int64_t>(page), 2 * page, '&'),
            SpanSearch::Present);
  EXPECT_EQ(SearchFileSpan(file, 0, 0, '&'), SpanSearch::Absent);
  EXPECT_EQ(SearchFileSpan(file, 1, page, '&'), SpanSearch::NotSearchable);
}

// A span past the end of the file (a file cut short while it is read) is reported,
// not a crash, and later searches work as before.
TEST(MappedScanTest, SpanPastTheEndOfTheFileIsNotSearchable) {
  test::PlatformTempDir dir;
  const std::size_t page = MappingGranularity();
  test::WriteFile(dir.path() + "/short.txt", std::string(100, 'x'));
  RecordFile file = RecordFile::Open(dir.path() + "/short.txt", 1, RecordFile::Access::ReadOnly);
  EXPECT_EQ(SearchFileSpan(file, 0, 4 * page, '&'), SpanSearch::NotSearchable);
  EXPECT_EQ(SearchFileSpan(file, 0, 100, '&'), SpanSearch::Absent);
}

}  // namespace
}  // namespace vext
