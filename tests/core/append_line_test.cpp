#include "core/append_line.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "tests/support/board.h"

namespace vext {
namespace {

TEST(AppendLine, AddsTheLineAndCrLfToTheEnd) {
  test::TempDir dir;
  const std::string name = dir.path() + "/OUT.TXT";
  test::WriteFileText(name, "first\r\n");
  AppendLine(name, "second");
  AppendLine(name, "");
  EXPECT_EQ(test::ReadFileText(name), "first\r\nsecond\r\n\r\n");
}

TEST(AppendLine, AMissingFileIsARunTimeErrorAndIsNotCreated) {
  test::TempDir dir;
  const std::string name = dir.path() + "/MISSING.TXT";
  try {
    AppendLine(name, "x");
    ADD_FAILURE() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 2);
  }
  EXPECT_FALSE(test::PathExists(name));
}

}  // namespace
}  // namespace vext
