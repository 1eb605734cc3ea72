/*
 * Checks how TextReader turns a file's bytes into lines: what ends a line, how byte 0x1A ends the
 * text, how overlong lines are cut and what a failed open reports. Most cases go through Lines,
 * which writes the content to a real file and reads it back to the end, so the reader's buffering
 * is exercised too.
 */
#include "platform/text_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dos_error.h"
#include "tests/platform/platform_test_util.h"

namespace vext {
namespace {

class TextFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

  std::vector<std::string> Lines(const std::string& content, std::size_t maxKeep = 255) {
    test::WriteFile(Path("T.TXT"), content);
    auto reader = TextReader::Open(Path("T.TXT"));
    EXPECT_TRUE(reader.has_value());
    std::vector<std::string> lines;
    std::string line;
    while (reader->ReadLine(line, maxKeep)) lines.push_back(line);
    EXPECT_FALSE(reader->ReadLine(line, maxKeep));  // stays at the end
    return lines;
  }

  test::PlatformTempDir dir_;
};

TEST_F(TextFileTest, LineEnds) {
  using L = std::vector<std::string>;
  // A final line end adds no empty line, but two in a row do: "last\r\n\r\n" gives "last" and "".
  // The literal "\x1A" "all hidden" is split because the a would otherwise be read as another hex
  // digit.
  const struct {
    std::string content;
    L lines;
  } cases[] = {
      {"", {}},
      {"Yes\r\nNo\r\nMaybe\r\n", {"Yes", "No", "Maybe"}},
      {"Yes\nNo", {"Yes", "No"}},
      {"a\rb\r\rc", {"a", "b", "", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"last\r\n\r\n", {"last", ""}},
      {"\r\n", {""}},
      {"one\r\ntwo\x1Ahidden\r\n", {"one", "two"}},
      {"one\r\n\x1A", {"one"}},
      {"\x1A" "all hidden", {}},
      {std::string("nul\0byte", 8), {std::string("nul\0byte", 8)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(c.content), c.lines) << "content: " << c.content;
  }
}

TEST_F(TextFileTest, LongLineCutToMaxKeep) {
  const std::string huge(1 << 20, 'x');
  // Whatever lies beyond maxKeep is dropped, not handed out as further lines, so the megabyte of x
  // still counts as one line and "after" is the third.
  const auto lines = Lines("short\r\n" + huge + "\r\nafter", 255);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(255, 'x'));
  EXPECT_EQ(lines[2], "after");
  EXPECT_EQ(Lines("abcdef", 3), (std::vector<std::string>{"abc"}));
}

TEST_F(TextFileTest, CrLfSplitAcrossBufferFill) {
  // The CR is the last byte of the first read block, its LF the first of the next.
  for (std::size_t at : {4095u, 4096u, 8191u}) {
    // With 4095 letters the CR is at offset 4095 and the LF at 4096; 8191 repeats this a block
    // later, and 4096 keeps the pair together. A reader that forgot the CR between fills would
    // return an extra empty line.
    const std::string first(at, 'a');
    const auto lines = Lines(first + "\r\nb", 10000);
    ASSERT_EQ(lines.size(), 2u) << at;
    EXPECT_EQ(lines[0].size(), at);
    EXPECT_EQ(lines[1], "b");
  }
}

TEST_F(TextFileTest, OpenFailures) {
  int error = 0;
  EXPECT_FALSE(TextReader::Open(Path("NONE.ASW"), &error));
  EXPECT_EQ(error, 2);
  EXPECT_FALSE(TextReader::Open(dir_.path(), &error));
  EXPECT_EQ(error, 5);
}

}  // namespace
}  // namespace vext
