#include "platform/terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/cp437.h"
#include "platform/scan_code.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/video_memory.h"

namespace vext {
namespace {

// How long Esc waits for the terminal's next byte (a digit makes it a function key).
constexpr int kEscDelayMs = 25;
constexpr int kEscFollowMs = 25;

// PC colour index to curses' eight base colours.
constexpr short kCursesBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
// The PC palette in the xterm 256-colour cube, so the screen looks the same whatever
// the terminal's theme does to its first 16 colours.
constexpr short kXterm256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};
// The same colours as SGR codes for the screen kept after the end.
constexpr int kSgrBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs need a UTF-8 locale; take C.UTF-8 when the user's is not one.
bool EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (Utf8Locale()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) && Utf8Locale()) return true;
  }
  return false;
}

std::string SizeMessage(int cols, int rows) {
  return "The terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
         "; vextcfg needs at least 80x25.";
}

enum class ColourMode { None, Eight, Sixteen, Palette256 };

// What a signal handler needs to give the terminal back: the settings it had before
// curses took it, and the bytes that leave curses' screen modes. Filled before the
// handlers are installed and only read by them.
struct SignalRestore {
  termios saved{};
  bool haveSaved = false;
  char reset[256] = {};
  std::size_t resetLength = 0;
};
SignalRestore gSignalRestore;

void AppendCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  SignalRestore& r = gSignalRestore;
  std::size_t n = std::strlen(value);
  if (r.resetLength + n > sizeof r.reset) return;
  std::memcpy(r.reset + r.resetLength, value, n);
  r.resetLength += n;
}

void WriteAll(int fd, const char* text, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, text, n);
    if (w <= 0) return;  // a hung-up terminal takes nothing: give up quietly
    text += w;
    n -= static_cast<std::size_t>(w);
  }
}

// SIGTERM, SIGHUP, SIGINT: the terminal is restored with async-signal-safe calls only
// and the editor ends at once with 128 + the signal; the setup is not saved.
extern "C" void EndOnSignal(int sig) {
  const SignalRestore& r = gSignalRestore;
  WriteAll(STDOUT_FILENO, r.reset, r.resetLength);
  if (r.haveSaved) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &r.saved);
  constexpr char kBefore[] = "\r\nvextcfg: ended by signal ";
  constexpr char kAfter[] = "; the setup was not saved.\r\n";
  char number[3] = {};
  std::size_t digits = 0;
  if (sig >= 10) number[digits++] = static_cast<char>('0' + sig / 10 % 10);
  number[digits++] = static_cast<char>('0' + sig % 10);
  WriteAll(STDERR_FILENO, kBefore, sizeof kBefore - 1);
  WriteAll(STDERR_FILENO, number, digits);
  WriteAll(STDERR_FILENO, kAfter, sizeof kAfter - 1);
  ::_exit(128 + sig);
}

void InstallSignalHandlers() {
  // sgr0 plain colours, cnorm a visible cursor, rmkx the keypad's normal mode, rmcup
  // the shell's screen back: what endwin sends.
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) AppendCapability(cap);
  struct sigaction action{};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&action.sa_mask, sig);
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
}

// Once the terminal is restored the signals take their default course again.
void UninstallSignalHandlers() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) std::signal(sig, SIG_DFL);
}

class CursesSession final : public TerminalSession {
 public:
  explicit CursesSession(SCREEN* screen) : screen_(screen) {
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    set_escdelay(kEscDelayMs);
    wtimeout(stdscr, -1);
    SetUpColours();
    CheckSize();
  }
  ~CursesSession() override { End(); }

  bool TooSmall() const { return tooSmall_; }

  void End() override {
    if (ended_) return;
    ended_ = true;
    UninstallSignalHandlers();
    curs_set(1);
    endwin();
    delscreen(screen_);
  }

  void EndKeepingScreen() override {
    End();
    WriteKeptScreen();
  }

  void Present(const VideoMemory& video) override {
    last_ = video;
    Draw();
  }

  void Beep(std::uint16_t, std::uint16_t) override { beep(); }

  std::uint8_t ReadKeyByte() override {
    while (pending_.empty()) ReadTerminalKey();
    std::uint8_t b = pending_.front();
    pending_.pop_front();
    return b;
  }

 private:
  void SetUpColours() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      mode_ = COLORS >= 256 ? ColourMode::Palette256 : ColourMode::Sixteen;
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg)
          init_pair(static_cast<short>(1 + fg + 16 * bg), Colour(fg), Colour(bg));
    } else if (COLOR_PAIRS >= 64) {
      // Pair 0 cannot be set on some terminals: it becomes black on black, the pair
      // it stands for.
      mode_ = ColourMode::Eight;
      assume_default_colors(COLOR_BLACK, COLOR_BLACK);
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 8; ++fg)
          if (fg + bg > 0) init_pair(static_cast<short>(fg + 8 * bg), kCursesBase[fg], kCursesBase[bg]);
    }
  }

  short Colour(int pc) const {
    if (mode_ == ColourMode::Palette256) return kXterm256[pc];
    return static_cast<short>(kCursesBase[pc & 7] + (pc & 8));
  }

  // The curses attribute and pair of a PC attribute byte (blink ignored).
  void CellStyle(std::uint8_t attr, attr_t& a, short& pair) const {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    a = A_NORMAL;
    pair = 0;
    switch (mode_) {
      case ColourMode::Palette256:
      case ColourMode::Sixteen: pair = static_cast<short>(1 + fg + 16 * bg); break;
      case ColourMode::Eight:
        pair = static_cast<short>((fg & 7) + 8 * bg);
        if (fg & 8) a |= A_BOLD;
        break;
      case ColourMode::None:
        if (bg != 0) a |= A_REVERSE;
        if (fg & 8) a |= A_BOLD;
        break;
    }
  }

  void CheckSize() {
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    tooSmall_ = rows < kScreenRows || cols < kScreenColumns;
  }

  void Draw() {
    if (tooSmall_) {
      DrawTooSmall();
      return;
    }
    const std::uint8_t* bytes = last_.Bytes();
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      std::uint8_t ch = bytes[2 * i], attr = bytes[2 * i + 1];
      if (shownValid_ && shown_[2 * i] == ch && shown_[2 * i + 1] == attr) continue;
      char32_t glyph = Cp437ToUnicode(ch);
      wchar_t text[2] = {glyph < 0x20 ? L' ' : static_cast<wchar_t>(glyph), 0};
      attr_t a;
      short pair;
      CellStyle(attr, a, pair);
      cchar_t cell;
      setcchar(&cell, text, a, pair, nullptr);
      // The last cell of the screen cannot advance the cursor; the cell is set anyway.
      mvwadd_wch(stdscr, i / kScreenColumns, i % kScreenColumns, &cell);
    }
    std::memcpy(shown_.data(), bytes, shown_.size());
    shownValid_ = true;
    int visible = last_.CursorVisible() ? 1 : 0;
    if (visible != cursorShown_) {
      curs_set(visible);
      cursorShown_ = visible;
    }
    wmove(stdscr, last_.CursorY() - 1, last_.CursorX() - 1);
    wrefresh(stdscr);
  }

  void DrawTooSmall() {
    int rows, cols;
    getmaxyx(stdscr, rows, cols);
    werase(stdscr);
    std::string lines[] = {SizeMessage(cols, rows), "Enlarge the window to go on."};
    for (int r = 0; r < 2 && r < rows; ++r) mvwaddnstr(stdscr, r, 0, lines[r].c_str(), cols);
    curs_set(0);
    cursorShown_ = 0;
    wrefresh(stdscr);
  }

  void Resized() {
    CheckSize();
    shownValid_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);
    Draw();
  }

  void Push(std::uint8_t b) { pending_.push_back(b); }
  void PushExtended(int scan) {
    Push(0);
    Push(static_cast<std::uint8_t>(scan));
  }

  // Reads one key from the terminal into pending_ (possibly nothing: a resize, or a
  // key with no DOS counterpart).
  void ReadTerminalKey() {
    wint_t key;
    errno = 0;
    int kind = wget_wch(stdscr, &key);
    if (kind == ERR) {
      if (errno == EINTR) return;
      if (++errorsInRow_ > 100) throw TerminalLost();
      return;
    }
    errorsInRow_ = 0;
    if (kind == KEY_CODE_YES && key == KEY_RESIZE) {
      Resized();
      return;
    }
    // While the screen cannot be shown, keys are not taken: the sysop cannot see
    // what they would do.
    if (tooSmall_) return;
    if (kind == KEY_CODE_YES)
      FunctionKey(static_cast<int>(key));
    else
      Character(static_cast<wchar_t>(key));
  }

  void FunctionKey(int key) {
    if (key == KEY_ENTER) return Push(0x0D);
    if (key == KEY_BACKSPACE) return Push(0x08);
    int scan = DosScanCodeOfCursesKey(key);
    if (scan >= 0) PushExtended(scan);
  }

  void Character(wchar_t c) {
    if (c == 0x1B) return Escape();
    if (c == '\r' || c == '\n') return Push(0x0D);
    if (c == 0x7F || c == 0x08) return Push(0x08);
    if (c == 0) return PushExtended(scan::CtrlAt);  // Ctrl+@, as the PC keyboard gives it
    if (c < 0x80) return Push(static_cast<std::uint8_t>(c));
    int b = UnicodeToCp437(static_cast<char32_t>(c));
    if (b > 0) Push(static_cast<std::uint8_t>(b));  // characters outside CP437 are dropped
  }

  // Esc alone is Esc; Esc and a digit (Alt+digit on most terminals, or typed fast)
  // is F1..F10; Esc and a letter is Alt+letter.
  void Escape() {
    wtimeout(stdscr, kEscFollowMs);
    wint_t next;
    int kind = wget_wch(stdscr, &next);
    wtimeout(stdscr, -1);
    if (kind == OK && next >= '0' && next <= '9')
      return PushExtended(next == '0' ? scan::F10 : scan::F1 + static_cast<int>(next - '1'));
    if (kind == OK && DosScanCodeOfAltKey(static_cast<int>(next)) >= 0)
      return PushExtended(DosScanCodeOfAltKey(static_cast<int>(next)));
    Push(0x1B);
    if (kind == OK)
      unget_wch(static_cast<wchar_t>(next));
    else if (kind == KEY_CODE_YES)
      ungetch(static_cast<int>(next));
  }

  // After endwin: the rows above the cursor of the last screen, in colour.
  void WriteKeptScreen() {
    bool colour = std::getenv("NO_COLOR") == nullptr;
    std::string out;
    for (int y = 1; y < last_.CursorY(); ++y) {
      int end = kScreenColumns;
      while (end > 0 && last_.CharAt(end, y) == ' ' && (last_.AttrAt(end, y) & 0x70) == 0) --end;
      int current = -1;
      for (int x = 1; x <= end; ++x) {
        int attr = last_.AttrAt(x, y) & 0x7F;
        if (colour && attr != current) {
          int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
          out += "\x1b[0;" + std::to_string((fg & 8 ? 90 : 30) + kSgrBase[fg & 7]) + ";" +
                 std::to_string(40 + kSgrBase[bg]) + "m";
          current = attr;
        }
        std::uint8_t ch = last_.CharAt(x, y);
        if (Cp437ToUnicode(ch) < 0x20)
          out += ' ';
        else
          out += Cp437ToUtf8(ch);
      }
      if (colour && current >= 0) out += "\x1b[0m";
      out += "\n";
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  }

  SCREEN* screen_;
  ColourMode mode_ = ColourMode::None;
  VideoMemory last_;
  std::array<std::uint8_t, kScreenBytes> shown_{};
  bool shownValid_ = false;
  int cursorShown_ = -1;
  bool tooSmall_ = false;
  bool ended_ = false;
  int errorsInRow_ = 0;
  std::deque<std::uint8_t> pending_;
};

}  // namespace

std::unique_ptr<TerminalSession> StartTerminal(std::string* message) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *message = "vextcfg needs a terminal on its standard input and output.";
    return nullptr;
  }
  if (!EnsureUtf8Locale()) {
    *message = "vextcfg needs a UTF-8 locale (C.UTF-8 is not installed).";
    return nullptr;
  }
  // Checked before curses takes the screen, so a small terminal is left untouched.
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
      (ws.ws_col < kScreenColumns || ws.ws_row < kScreenRows)) {
    *message = SizeMessage(ws.ws_col, ws.ws_row) + " Enlarge the window and start it again.";
    return nullptr;
  }
  gSignalRestore.haveSaved = tcgetattr(STDIN_FILENO, &gSignalRestore.saved) == 0;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (!screen) {
    const char* term = std::getenv("TERM");
    *message = std::string("vextcfg cannot use the terminal type '") + (term ? term : "") + "'.";
    return nullptr;
  }
  set_term(screen);
  char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    const char* term = std::getenv("TERM");
    *message = std::string("vextcfg needs a full-screen terminal; '") + (term ? term : "") +
               "' cannot move the cursor.";
    return nullptr;
  }
  auto session = std::make_unique<CursesSession>(screen);
  if (session->TooSmall()) {
    std::string size = SizeMessage(COLS, LINES);
    session->End();
    *message = size + " Enlarge the window and start it again.";
    return nullptr;
  }
  // Installed after newterm, so they take the place of curses' own.
  InstallSignalHandlers();
  return session;
}

}  // namespace vext
