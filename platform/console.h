// The tool's console: line output to stdout. On a terminal the PC text attributes
// become ANSI SGR colours; not on a terminal, or with NO_COLOR set, plain text. Every
// byte goes through the CP437 glyph table. Output is held in memory until Flush or
// until 64 KiB have gathered. A capturing console keeps what was written as rows of
// cells, for tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vext {

struct ConsoleCell {
  std::uint8_t ch;
  std::uint8_t attr;
};

class Console {
 public:
  // Writes to out; colour decides between ANSI colours and plain text.
  Console(std::FILE* out, bool colour);
  // Writes to stdout, with colour when stdout is a terminal and NO_COLOR is unset.
  static Console ForStdout();
  // Keeps everything in memory (no output); see Rows().
  static Console Capturing();

  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = default;
  ~Console();

  // Writes CP437 text in attribute attr (foreground bits 0-3, background bits 4-6;
  // blink ignored) at the cursor.
  void Write(std::string_view text, std::uint8_t attr);
  // Ends the current row (the cursor goes to column 1 of the next row).
  void EndLine();
  // Writes text and ends the row: the tool's progress and error lines (light grey).
  void Line(std::string_view text);
  void Flush();

  // Sends all later output, and what is still held, to out (command P gives its text
  // to stdout and the console moves to stderr). What was flushed stays where it went.
  // Colour is decided anew for out; held text loses its colours when out takes none.
  void RedirectTo(std::FILE* out);
  // The stream written to (null for a capturing console that was never redirected).
  std::FILE* Sink() const { return out_; }

  // Capturing console only: every row written, the last one possibly unfinished.
  const std::vector<std::vector<ConsoleCell>>& Rows() const { return rows_; }
  // Capturing console only: the rows as text (CP437 bytes), rows joined by '\n';
  // a final '\n' only when the last row was ended.
  std::string Text() const;

 private:
  // True in the console that owns the output; a moved-from one writes nothing more.
  struct Owner {
    bool live = true;
    Owner() = default;
    Owner(Owner&& other) noexcept : live(other.live) { other.live = false; }
    Owner& operator=(Owner&& other) noexcept {
      live = other.live;
      other.live = false;
      return *this;
    }
  };
  void SetAttribute(std::uint8_t attr);
  void ResetAttribute();
  void WriteOut();

  Owner owner_;
  std::FILE* out_ = nullptr;
  bool colour_ = false;
  bool capturing_ = false;
  int lastAttr_ = -1;
  bool rowOpen_ = false;
  std::string pending_;
  std::vector<std::vector<ConsoleCell>> rows_;
};

}  // namespace vext
