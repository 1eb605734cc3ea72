/*
 * Writes UTF-8 text to a stream, turning its colour escapes into console attributes when the
 * stream is a console. WriteToStream asks ConsoleOf which case applies. Files and pipes get the
 * bytes unchanged; a console gets the text between escapes through WriteWide, and each complete
 * escape goes through ApplySgr.
 */
#include "platform/console_stream.h"

#include <fcntl.h>
#include <io.h>

#include <cstdlib>

#include "platform/native_win32.h"
#include "platform/sgr.h"

namespace vext {

namespace {

HANDLE ConsoleOf(std::FILE* out) {
  if (out == nullptr) return nullptr;
  const intptr_t h = ::_get_osfhandle(::_fileno(out));
  DWORD mode;
  // GetConsoleMode fails on a handle that is no console, which is how redirected output is
  // recognised.
  if (h == -1 || !::GetConsoleMode(reinterpret_cast<HANDLE>(h), &mode)) return nullptr;
  return reinterpret_cast<HANDLE>(h);
}

void WriteWide(HANDLE console, const std::string& utf8, std::size_t from, std::size_t to) {
  if (to <= from) return;
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data() + from, static_cast<int>(to - from),
                                      nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data() + from, static_cast<int>(to - from), wide.data(), n);
  DWORD written;
  ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

}  // namespace

bool IsTerminal(std::FILE* out) { return ConsoleOf(out) != nullptr; }

void WriteToStream(std::FILE* out, const std::string& text) {
  HANDLE console = ConsoleOf(out);
  if (console == nullptr) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
    return;
  }
  // WriteConsoleW bypasses the stream's buffer, so text still held there must go out first to keep
  // the order.
  std::fflush(out);
  // The console's colours before the first write are its own: "reset" returns to them.
  static const WORD plain = [console] {
    CONSOLE_SCREEN_BUFFER_INFO info;
    return ::GetConsoleScreenBufferInfo(console, &info) ? info.wAttributes : WORD{0x07};
  }();
  WORD attr = plain;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\x1b' || i + 1 >= text.size() || text[i + 1] != '[') continue;
    WriteWide(console, text, run, i);
    const std::size_t end = text.find('m', i);
    // Without a closing m the rest of the text is dropped: run at the end leaves the last
    // WriteWide nothing to print.
    if (end == std::string::npos) {
      run = text.size();
      break;
    }
    // For "\x1b[31mHi" with i = 0, end is 4: the parameters are "31" and the next run starts at 5,
    // the "H".
    attr = ApplySgr(attr, plain, std::string_view(text).substr(i + 2, end - i - 2));
    ::SetConsoleTextAttribute(console, attr);
    i = end;
    run = end + 1;
  }
  WriteWide(console, text, run, text.size());
}

void UseBinaryStandardStreams() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace vext
