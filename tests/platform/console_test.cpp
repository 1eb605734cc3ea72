/*
 * Checks the exact bytes a Console sends to a stream, and the cells it keeps when it captures
 * instead. Most tests go through Written, which runs a callback on a console that is gone before
 * the output is taken, so the closing colour reset is part of what is compared. The redirect and
 * move tests handle the streams themselves, because they check which stream or which console ends
 * up writing the held output.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace vext {
namespace {

// The bytes a console wrote to its stream, taken after the console is gone.
class ConsoleOutput {
 public:
#ifdef _WIN32
  // No memory streams on Windows: a temporary file, read back.
  ConsoleOutput() : stream_(std::tmpfile()) {}
  ~ConsoleOutput() { std::fclose(stream_); }
  std::FILE* stream() { return stream_; }
  std::string Take() {
    std::fflush(stream_);
    std::string text;
    std::rewind(stream_);
    // An int is needed here: in a char, byte 0xFF could not be told from EOF.
    for (int c; (c = std::fgetc(stream_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
#else
  ConsoleOutput() : stream_(open_memstream(&data_, &size_)) {}
  ~ConsoleOutput() {
    // The stream must be closed before the buffer is freed, since closing still writes to it and
    // may replace data_.
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(data_);
  }
  std::FILE* stream() { return stream_; }
  std::string Take() {
    // open_memstream brings data_ and size_ up to date only on a flush or close, so reading them
    // without this could give old values.
    std::fflush(stream_);
    return std::string(data_, size_);
  }
#endif

 private:
  // Declared before stream_, so that these initializers run before open_memstream is given the
  // addresses and cannot wipe what it stores.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

template <typename F>
std::string Written(bool colour, F&& write) {
  ConsoleOutput out;
  {
    Console console(out.stream(), colour);
    write(console);
  }
  return out.Take();
}

TEST(ConsoleTest, PlainTextHasNoEscapes) {
  const std::string bytes = Written(false, [](Console& c) {
    // The ESC byte must come out as an arrow glyph; sent raw, it would make the terminal obey
    // "[2J" and clear the screen.
    c.Write("Hi \x1B[2J\x01\r\x80", 0x1F);
    c.EndLine();
    c.Line("done");
  });
  EXPECT_EQ(bytes, "Hi ←[2J☺♪Ç\ndone\n");
}

// The low four bits are the foreground, with bit 3 moving it from the 30s to the 90s, and the next
// three are the background. PC and ANSI number the colours differently: blue is 1 on the PC and 4
// in ANSI, so 0x14, red on blue, becomes 31;44.
TEST(ConsoleTest, ColourSequences) {
  const struct {
    std::uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x01, "\x1b[34;40m"}, {0x06, "\x1b[33;40m"}, {0x08, "\x1b[90;40m"},
      {0x0F, "\x1b[97;40m"}, {0x0C, "\x1b[91;40m"}, {0x78, "\x1b[90;47m"},
      {0x14, "\x1b[31;44m"}, {0x9F, "\x1b[97;44m"},  // blink ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(true, [&](Console& con) { con.Write("x", c.attr); }),
              std::string(c.sgr) + "x\x1b[0m")
        << int(c.attr);
  }
}

TEST(ConsoleTest, SgrOnlyOnChangeAndResetBeforeLineEnd) {
  const std::string bytes = Written(true, [](Console& c) {
    c.Write("a", 0x09);
    c.Write("b", 0x09);
    c.Write("c", 0x01);
    c.EndLine();
    c.Line("grey");  // light grey is the terminal's own colour: no sequence
    c.Write("d", 0x0F);
    // A flush ends with a reset, so "e" needs its colour sequence again although the attribute is
    // the same as for "d".
    c.Flush();
    c.Write("e", 0x0F);
  });
  EXPECT_EQ(bytes,
            "\x1b[94;40mab\x1b[34;40mc\x1b[0m\ngrey\n"
            "\x1b[97;40md\x1b[0m\x1b[97;40me\x1b[0m");
}

TEST(ConsoleTest, MovedConsoleWritesOnce) {
  ConsoleOutput out;
  {
    Console first(out.stream(), true);
    first.Write("x", 0x0F);
    Console second(std::move(first));
    // Both consoles end here. The one moved from must add nothing, so text and reset appear once.
    second.Write("y", 0x0F);
  }
  EXPECT_EQ(out.Take(), "\x1b[97;40mxy\x1b[0m");
}

TEST(ConsoleTest, LargeOutputComplete) {
  const std::string row(100, 'r');
  const std::string bytes = Written(false, [&](Console& c) {
    for (int i = 0; i < 2000; ++i) c.Line(row);
  });
  // Each row is 100 characters and a line feed, 202000 bytes in all.
  EXPECT_EQ(bytes.size(), 2000u * 101u);
}

// What is still held moves with the console; what was flushed stays. The new stream
// (no terminal) takes no colours, so held colour sequences are dropped.
TEST(ConsoleTest, RedirectMovesHeldOutput) {
  ConsoleOutput first;
  ConsoleOutput second;
  {
    Console c(first.stream(), false);
    c.Line("banner");
    c.Write("row", 0x0F);
    c.RedirectTo(second.stream());
    EXPECT_EQ(c.Sink(), second.stream());
    c.EndLine();
    c.Line("later");
  }
  // Nothing was flushed before the redirect, so the first stream stays empty and the unfinished
  // "row" is completed on the second.
  EXPECT_EQ(first.Take(), "");
  EXPECT_EQ(second.Take(), "banner\nrow\nlater\n");

  ConsoleOutput third;
  ConsoleOutput fourth;
  {
    Console c(third.stream(), true);
    c.Write("flushed", 0x09);
    c.Flush();
    c.Write("held", 0x0C);
    c.Write(" grey", 0x07);
    c.RedirectTo(fourth.stream());
    c.Write("plain", 0x0F);
    c.EndLine();
  }
  EXPECT_EQ(third.Take(), "\x1b[94;40mflushed\x1b[0m");
  EXPECT_EQ(fourth.Take(), "held grey" "plain\n");
}

TEST(ConsoleTest, CapturingKeepsRows) {
  Console c = Console::Capturing();
  c.Write("ab", 0x09);
  c.Write("\x01", 0x9F);
  c.EndLine();
  c.EndLine();
  c.Line("x");
  c.Write("open", 0x07);
  // The row still open counts: "ab\x01", the empty one, "x" and "open". Cells keep the raw byte
  // and its attribute, blink bit included, with no glyph or colour translation.
  ASSERT_EQ(c.Rows().size(), 4u);
  ASSERT_EQ(c.Rows()[0].size(), 3u);
  EXPECT_EQ(c.Rows()[0][1].ch, 'b');
  EXPECT_EQ(c.Rows()[0][1].attr, 0x09);
  EXPECT_EQ(c.Rows()[0][2].ch, 0x01);
  EXPECT_EQ(c.Rows()[0][2].attr, 0x9F);
  EXPECT_TRUE(c.Rows()[1].empty());
  EXPECT_EQ(c.Rows()[2][0].attr, 0x07);
  EXPECT_EQ(c.Text(), "ab\x01\n\nx\nopen");
  c.EndLine();
  EXPECT_EQ(c.Text(), "ab\x01\n\nx\nopen\n");
  EXPECT_EQ(Console::Capturing().Text(), "");
}

}  // namespace
}  // namespace vext
