// The tool's console on DOS. The console's text is UTF-8 glyphs and SGR colours; on
// the screen each glyph goes back to its CP437 byte and is painted with its attribute
// straight into video memory, as a DOS program does, so no byte acts as a control;
// the cursor moves through the BIOS. Redirected, the text is CP437 with CR LF line
// ends and no colour, as DOS files are.
#include "platform/console_stream.h"

#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/dos/dos_call.h"
#include "platform/sgr.h"

namespace vext {

namespace {

constexpr std::uint16_t kPlain = 0x07;

// The DOS handle under out; -1 where newlib gives none.
int HandleOf(std::FILE* out) { return out == nullptr ? -1 : fileno(out); }

bool IsConsoleHandle(int handle) {
  if (handle < 0) return false;
  dos::Registers r;
  r.eax = 0x4400;
  r.ebx = static_cast<std::uint32_t>(handle);
  // A device, and the console's output.
  return dos::Dos(r) == 0 && (r.edx & 0x82) == 0x82;
}

// One glyph decoded from text at i (advanced past it): its CP437 byte, '?' for a
// character CP437 lacks.
std::uint8_t NextByte(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<std::uint8_t>(text[i++]);
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = lead & (0x3F >> more);
  for (; more > 0 && i < text.size(); --more) c = (c << 6) | (static_cast<std::uint8_t>(text[i++]) & 0x3F);
  const int b = UnicodeToCp437(c);
  return b < 0 ? '?' : static_cast<std::uint8_t>(b);
}

// Calls put(byte, attribute) for every glyph and '\n' for every line end of text;
// without colours the attribute stays plain and the SGR sequences are only skipped.
template <bool kColours, typename Put>
void Decode(std::string_view text, Put put) {
  std::uint16_t attr = kPlain;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      const std::size_t end = text.find('m', i);
      if (end == std::string_view::npos) return;
      if constexpr (kColours) attr = ApplySgr(attr, kPlain, text.substr(i + 2, end - i - 2));
      i = end + 1;
      continue;
    }
    if (text[i] == '\n') {
      ++i;
      put('\n', attr, true);
      continue;
    }
    put(NextByte(text, i), attr, false);
  }
}

// The text screen as the BIOS keeps it.
struct Screen {
  volatile std::uint16_t* cells;
  unsigned columns, rows, column, row, page;
};

bool TextScreen(Screen& screen) {
  const volatile std::uint8_t* bios = dos::Linear(0x400);
  const std::uint8_t mode = bios[0x49];
  if (mode > 3 && mode != 7) return false;
  screen.columns = bios[0x4A] | (bios[0x4B] << 8);
  screen.rows = bios[0x84] != 0 ? bios[0x84] + 1u : 25u;
  screen.page = bios[0x62];
  const unsigned pageOffset = bios[0x4E] | (bios[0x4F] << 8);
  screen.column = bios[0x50 + screen.page * 2];
  screen.row = bios[0x51 + screen.page * 2];
  if (screen.columns == 0 || screen.columns > 132 || screen.rows > 60) return false;
  screen.cells = reinterpret_cast<volatile std::uint16_t*>(
      dos::Linear((mode == 7 ? 0xB0000u : 0xB8000u) + pageOffset));
  return true;
}

void NewRow(Screen& s) {
  s.column = 0;
  if (++s.row < s.rows) return;
  s.row = s.rows - 1;
  // The rows move up in one copy, as plain memory (cell by cell a scroll cost some
  // 10,000 instructions).
  auto* cells = const_cast<std::uint16_t*>(s.cells);
  std::memmove(cells, cells + s.columns, (s.rows - 1) * s.columns * sizeof *cells);
  for (unsigned i = 0; i < s.columns; ++i) s.cells[(s.rows - 1) * s.columns + i] = kPlain << 8 | ' ';
}

}  // namespace

bool IsTerminal(std::FILE* out) { return IsConsoleHandle(HandleOf(out)); }

void WriteToStream(std::FILE* out, const std::string& text) {
  std::fflush(out);
  Screen screen;
  if (IsConsoleHandle(HandleOf(out)) && TextScreen(screen)) {
    Decode<true>(text, [&](std::uint8_t b, std::uint16_t attr, bool lineEnd) {
      if (lineEnd) return NewRow(screen);
      screen.cells[screen.row * screen.columns + screen.column] =
          static_cast<std::uint16_t>(attr << 8 | b);
      if (++screen.column >= screen.columns) NewRow(screen);
    });
    dos::Registers r;
    r.eax = 0x0200;
    r.ebx = screen.page << 8;
    r.edx = screen.row << 8 | screen.column;
    dos::Interrupt(0x10, r);
    return;
  }
  // A glyph is never longer than its UTF-8, and a line end is two bytes for one.
  std::string bytes(2 * text.size(), '\0');
  char* end = bytes.data();
  Decode<false>(text, [&](std::uint8_t b, std::uint16_t, bool lineEnd) {
    if (lineEnd) *end++ = '\r';
    *end++ = static_cast<char>(b);
  });
  std::fwrite(bytes.data(), 1, static_cast<std::size_t>(end - bytes.data()), out);
  std::fflush(out);
}

// newlib has no text mode: every stream is binary already.
void UseBinaryStandardStreams() {}

}  // namespace vext
