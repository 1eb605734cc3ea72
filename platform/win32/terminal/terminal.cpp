#include "platform/terminal/terminal.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdlib>
#include <deque>
#include <thread>

#include "platform/cp437.h"
#include "platform/native_win32.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/video_memory.h"

namespace vext {
namespace {

std::string SizeMessage(int cols, int rows) {
  return "The console window is " + std::to_string(cols) + "x" + std::to_string(rows) +
         "; vextcfg needs at least 80x25.";
}

bool WindowSize(HANDLE buffer, int* cols, int* rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!::GetConsoleScreenBufferInfo(buffer, &info)) return false;
  *cols = info.srWindow.Right - info.srWindow.Left + 1;
  *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

// What Ctrl+Break or closing the window needs to give the console back.
struct Restore {
  HANDLE input = nullptr;
  HANDLE output = nullptr;
  DWORD inputMode = 0;
  bool active = false;
};
Restore gRestore;

BOOL WINAPI EndOnControl(DWORD event) {
  if (!gRestore.active) return FALSE;
  ::SetConsoleMode(gRestore.input, gRestore.inputMode);
  ::SetConsoleActiveScreenBuffer(gRestore.output);
  if (event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT) {
    const char* text = "\r\nvextcfg: ended by Ctrl+Break; the setup was not saved.\r\n";
    DWORD written;
    ::WriteConsoleA(::GetStdHandle(STD_ERROR_HANDLE), text,
                    static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  }
  // 128 + the signal's number on POSIX: SIGINT for Ctrl+Break, SIGHUP for a closed window.
  ::ExitProcess(event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT ? 130 : 129);
}

// The editor's 80x25 screen in a screen buffer of its own, shown while it runs, so
// the console's own text is back when it ends.
class ConsoleSession final : public TerminalSession {
 public:
  ConsoleSession(HANDLE input, HANDLE output, HANDLE screen, DWORD inputMode)
      : input_(input), output_(output), screen_(screen), inputMode_(inputMode) {
    ::GetConsoleCursorInfo(screen_, &cursor_);
    CheckSize();
  }
  ~ConsoleSession() override { End(); }

  bool TooSmall() const { return tooSmall_; }

  void End() override {
    if (ended_) return;
    ended_ = true;
    gRestore.active = false;
    ::SetConsoleCtrlHandler(EndOnControl, FALSE);
    ::SetConsoleMode(input_, inputMode_);
    ::SetConsoleActiveScreenBuffer(output_);
    ::CloseHandle(screen_);
  }

  void EndKeepingScreen() override {
    End();
    WriteKeptScreen();
  }

  void Present(const VideoMemory& video) override {
    last_ = video;
    Draw();
  }

  // ::Beep waits for the tone to end: it sounds on a thread of its own.
  void Beep(std::uint16_t frequency, std::uint16_t duration) override {
    std::thread([frequency, duration] { ::Beep(frequency, duration); }).detach();
  }

  std::uint8_t ReadKeyByte() override {
    while (pending_.empty()) ReadConsoleKey();
    std::uint8_t b = pending_.front();
    pending_.pop_front();
    return b;
  }

 private:
  void CheckSize() {
    int cols = 0, rows = 0;
    if (!WindowSize(screen_, &cols, &rows)) WindowSize(output_, &cols, &rows);
    tooSmall_ = cols < kScreenColumns || rows < kScreenRows;
  }

  void Draw() {
    if (tooSmall_) return DrawTooSmall();
    std::array<CHAR_INFO, kScreenColumns * kScreenRows> cells;
    const std::uint8_t* bytes = last_.Bytes();
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      const char32_t glyph = Cp437ToUnicode(bytes[2 * i]);
      cells[i].Char.UnicodeChar = glyph < 0x20 ? L' ' : static_cast<WCHAR>(glyph);
      // The console's attribute bits are the PC's; bit 7 would be a bright
      // background there, and blink is not shown.
      cells[i].Attributes = static_cast<WORD>(bytes[2 * i + 1] & 0x7F);
    }
    SMALL_RECT area = {0, 0, kScreenColumns - 1, kScreenRows - 1};
    ::WriteConsoleOutputW(screen_, cells.data(), {kScreenColumns, kScreenRows}, {0, 0}, &area);
    CONSOLE_CURSOR_INFO shape = cursor_;
    shape.bVisible = last_.CursorVisible() ? TRUE : FALSE;
    ::SetConsoleCursorInfo(screen_, &shape);
    ::SetConsoleCursorPosition(
        screen_, {static_cast<SHORT>(last_.CursorX() - 1), static_cast<SHORT>(last_.CursorY() - 1)});
  }

  void DrawTooSmall() {
    int cols = 0, rows = 0;
    WindowSize(screen_, &cols, &rows);
    CONSOLE_SCREEN_BUFFER_INFO info;
    ::GetConsoleScreenBufferInfo(screen_, &info);
    DWORD written;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    ::FillConsoleOutputCharacterW(screen_, L' ', cells, {0, 0}, &written);
    ::FillConsoleOutputAttribute(screen_, 0x07, cells, {0, 0}, &written);
    const std::string lines[] = {SizeMessage(cols, rows), "Enlarge the window to go on."};
    for (SHORT r = 0; r < 2; ++r) {
      const std::wstring text = WideFromCp437(lines[r]);
      ::WriteConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(text.size()),
                                     {info.srWindow.Left, static_cast<SHORT>(info.srWindow.Top + r)},
                                     &written);
    }
    CONSOLE_CURSOR_INFO hidden = cursor_;
    hidden.bVisible = FALSE;
    ::SetConsoleCursorInfo(screen_, &hidden);
  }

  void Push(std::uint8_t b) { pending_.push_back(b); }

  // Reads one console event into pending_ (possibly nothing: a resize, a key release,
  // a key with no DOS counterpart).
  void ReadConsoleKey() {
    INPUT_RECORD record;
    DWORD n = 0;
    if (!::ReadConsoleInputW(input_, &record, 1, &n) || n == 0) {
      if (++errorsInRow_ > 100) throw TerminalLost();
      return;
    }
    errorsInRow_ = 0;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      CheckSize();
      Draw();
      return;
    }
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return;
    // While the screen cannot be shown, keys are not taken: the sysop cannot see
    // what they would do.
    if (tooSmall_) return;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    std::uint8_t bytes[2];
    const int count = DosKeyOfConsoleKey(key.wVirtualKeyCode, key.wVirtualScanCode,
                                         key.uChar.UnicodeChar, key.dwControlKeyState, bytes);
    for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat)
      for (int i = 0; i < count; ++i) Push(bytes[i]);
  }

  // After the console's own buffer is back: the rows above the cursor of the last
  // screen, in their colours.
  void WriteKeptScreen() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const WORD plain = ::GetConsoleScreenBufferInfo(output_, &info) ? info.wAttributes : 0x07;
    DWORD written;
    for (int y = 1; y < last_.CursorY(); ++y) {
      int end = kScreenColumns;
      while (end > 0 && last_.CharAt(end, y) == ' ' && (last_.AttrAt(end, y) & 0x70) == 0) --end;
      for (int x = 1; x <= end; ++x) {
        ::SetConsoleTextAttribute(output_, static_cast<WORD>(last_.AttrAt(x, y) & 0x7F));
        const char32_t glyph = Cp437ToUnicode(last_.CharAt(x, y));
        const WCHAR c = glyph < 0x20 ? L' ' : static_cast<WCHAR>(glyph);
        ::WriteConsoleW(output_, &c, 1, &written, nullptr);
      }
      ::SetConsoleTextAttribute(output_, plain);
      ::WriteConsoleW(output_, L"\r\n", 2, &written, nullptr);
    }
  }

  HANDLE input_;
  HANDLE output_;
  HANDLE screen_;
  DWORD inputMode_;
  CONSOLE_CURSOR_INFO cursor_{25, TRUE};
  VideoMemory last_;
  bool tooSmall_ = false;
  bool ended_ = false;
  int errorsInRow_ = 0;
  std::deque<std::uint8_t> pending_;
};

}  // namespace

std::unique_ptr<TerminalSession> StartTerminal(std::string* message) {
  HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD inputMode = 0, outputMode = 0;
  if (!::GetConsoleMode(input, &inputMode) || !::GetConsoleMode(output, &outputMode)) {
    *message = "vextcfg needs a console window on its standard input and output.";
    return nullptr;
  }
  // Checked before the screen is taken, so a small window is left untouched.
  int cols = 0, rows = 0;
  if (WindowSize(output, &cols, &rows) && (cols < kScreenColumns || rows < kScreenRows)) {
    *message = SizeMessage(cols, rows) + " Enlarge the window and start it again.";
    return nullptr;
  }
  HANDLE screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE || !::SetConsoleActiveScreenBuffer(screen)) {
    if (screen != INVALID_HANDLE_VALUE) ::CloseHandle(screen);
    *message = "vextcfg cannot take the console's screen.";
    return nullptr;
  }
  // Keys as they are pressed: no line editing, no echo, Ctrl+C a key like any other.
  ::SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  gRestore = {input, output, inputMode, true};
  ::SetConsoleCtrlHandler(EndOnControl, TRUE);
  auto session = std::make_unique<ConsoleSession>(input, output, screen, inputMode);
  if (session->TooSmall()) {
    session->End();
    *message = SizeMessage(cols, rows) + " Enlarge the window and start it again.";
    return nullptr;
  }
  return session;
}

}  // namespace vext
