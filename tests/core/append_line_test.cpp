/*
 * Rewrites one temporary file per case, calls AppendLine on it and compares the whole file with
 * the expected bytes. The text and its CR LF land before the first 0x1A byte, or at the end of the
 * file when there is none. A second test covers a missing file, which must raise an error and stay
 * missing.
 */
#include "core/append_line.h"

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "tests/support/board.h"

namespace vext {
namespace {

TEST(AppendLine, GoesBeforeTheFirstEndMarkKeepingWhatFollows) {
  // An ANSI screen's trailer: the end mark, then a 128-byte record that may itself
  // hold Ctrl-Z bytes.
  const std::string sauce = "SAUCE00" + std::string(60, 'x') + "\x1A\x1A" + std::string(59, '\0');
  const std::string big(200000, 'b');  // more than one block on either side
  // No line end is put in before the text: "screen", which lacks one, becomes "screenadded".
  const struct {
    std::string before;
    std::string after;
  } cases[] = {
      {"", "added\r\n"},
      {"first\r\n", "first\r\nadded\r\n"},
      {"first\r\n\x1A", "first\r\nadded\r\n\x1A"},
      {"first\r\n\x1A\x1A\x1A", "first\r\nadded\r\n\x1A\x1A\x1A"},
      {"screen\x1A" + sauce, "screenadded\r\n\x1A" + sauce},
      {"\x1A" + std::string(200, 'x'), "added\r\n\x1A" + std::string(200, 'x')},
      {big + "\x1A" + big, big + "added\r\n\x1A" + big},
      {big, big + "added\r\n"},
  };
  test::TempDir dir;
  const std::string name = dir.path() + "/OUT.TXT";
  for (const auto& c : cases) {
    test::WriteFileText(name, c.before);
    AppendLine(name, "added");
    EXPECT_EQ(test::ReadFileText(name), c.after) << c.before.substr(0, 20);
  }
  // An empty text still adds its CR LF, so one line end becomes two.
  test::WriteFileText(name, "first\r\n");
  AppendLine(name, "");
  EXPECT_EQ(test::ReadFileText(name), "first\r\n\r\n");
}

TEST(AppendLine, AMissingFileIsARunTimeErrorAndIsNotCreated) {
  test::TempDir dir;
  const std::string name = dir.path() + "/MISSING.TXT";
  try {
    AppendLine(name, "x");
    // Records a failure without leaving the test, so the check that no file appeared still runs.
    ADD_FAILURE() << "no error";
  } catch (const DosError& e) {
    EXPECT_EQ(e.code(), 2);
    EXPECT_EQ(e.operation(), "append");
  }
  EXPECT_FALSE(test::PathExists(name));
}

}  // namespace
}  // namespace vext
