#include "platform/console.h"

#include <cstdlib>
#include <cstring>

#include "platform/console_stream.h"
#include "platform/cp437.h"

namespace vext {

namespace {

// Light grey on black: the console's own colours, shown as the terminal's default.
constexpr int kPlainAttr = 0x07;
// The output is written in chunks of about this size.
constexpr std::size_t kChunk = 64 * 1024;

// ANSI colour number of each of the eight PC colours.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Colours for a terminal, unless NO_COLOR is set or the terminal is dumb.
bool WantsColour(std::FILE* out) {
  const char* noColour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return IsTerminal(out) &&
         (noColour == nullptr || *noColour == '\0') &&
         !(term != nullptr && std::strcmp(term, "dumb") == 0);
}

// Held text without its SGR sequences. Text bytes never hold a raw ESC (it went
// through the glyph table), so every ESC starts a sequence of ours.
std::string WithoutSgr(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b') {
      plain += text[i];
      continue;
    }
    while (i < text.size() && text[i] != 'm') ++i;
  }
  return plain;
}

}  // namespace

Console::Console(std::FILE* out, bool colour) : out_(out), colour_(colour) {}

Console Console::ForStdout() { return Console(stdout, WantsColour(stdout)); }

Console Console::Capturing() {
  Console console(nullptr, false);
  console.capturing_ = true;
  return console;
}

Console::~Console() {
  if (!owner_.live || capturing_) return;
  ResetAttribute();
  WriteOut();
}

void Console::SetAttribute(std::uint8_t attr) {
  const int wanted = attr & 0x7F;  // blink is not shown
  const int current = lastAttr_ < 0 ? kPlainAttr : lastAttr_;
  if (wanted == current) return;
  if (wanted == kPlainAttr) {
    ResetAttribute();
    return;
  }
  const int fg = wanted & 0x0F;
  const int bg = (wanted >> 4) & 0x07;
  pending_ += "\x1b[";
  pending_ += std::to_string((fg < 8 ? 30 : 90) + kAnsiOfPc[fg & 7]);
  pending_ += ';';
  pending_ += std::to_string(40 + kAnsiOfPc[bg]);
  pending_ += 'm';
  lastAttr_ = wanted;
}

void Console::ResetAttribute() {
  if (lastAttr_ >= 0 && lastAttr_ != kPlainAttr) pending_ += "\x1b[0m";
  lastAttr_ = -1;
}

void Console::WriteOut() {
  if (out_ != nullptr && !pending_.empty()) {
    WriteToStream(out_, pending_);
  }
  pending_.clear();
}

void Console::Write(std::string_view text, std::uint8_t attr) {
  if (capturing_) {
    if (!rowOpen_) rows_.emplace_back();
    rowOpen_ = true;
    auto& row = rows_.back();
    for (char c : text) row.push_back({static_cast<std::uint8_t>(c), attr});
    return;
  }
  if (text.empty()) return;
  if (colour_) SetAttribute(attr);
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 0x20 && b < 0x7F) {
      pending_ += c;
    } else {
      pending_ += Cp437ToUtf8(b);
    }
  }
  rowOpen_ = true;
  if (pending_.size() >= kChunk) WriteOut();
}

void Console::EndLine() {
  if (capturing_) {
    if (!rowOpen_) rows_.emplace_back();
    rowOpen_ = false;
    return;
  }
  // A colour left on would paint the new row and the shell's prompt.
  ResetAttribute();
  pending_ += '\n';
  rowOpen_ = false;
  if (pending_.size() >= kChunk) WriteOut();
}

void Console::Line(std::string_view text) {
  Write(text, kPlainAttr);
  EndLine();
}

void Console::Flush() {
  if (capturing_) return;
  ResetAttribute();
  WriteOut();
}

void Console::RedirectTo(std::FILE* out) {
  out_ = out;
  if (capturing_) return;
  const bool colour = WantsColour(out);
  if (colour_ && !colour) {
    pending_ = WithoutSgr(pending_);
    lastAttr_ = -1;
  }
  colour_ = colour;
}

std::string Console::Text() const {
  std::string text;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (i > 0) text += '\n';
    for (const ConsoleCell& cell : rows_[i]) text += static_cast<char>(cell.ch);
  }
  if (!rows_.empty() && !rowOpen_) text += '\n';
  return text;
}

}  // namespace vext
