// The editor's back end on DOS: the cells go straight into text video memory, the
// cursor is set through int 10h, keys come from int 16h, the tone from the PC speaker.
// What DOS showed before (mode, page contents, cursor) is put back at the end.
#include "platform/terminal/terminal.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/dos/dos_call.h"
#include "platform/video_memory.h"

namespace vext {
namespace {

// The BIOS data area, at linear 400h.
volatile std::uint8_t* Bios() { return dos::Linear(0x400); }
std::uint16_t BiosWord(unsigned at) { return Bios()[at] | (Bios()[at + 1] << 8); }
std::uint32_t BiosTicks() {
  return BiosWord(0x6C) | (static_cast<std::uint32_t>(BiosWord(0x6E)) << 16);
}

void Video(dos::Registers& r) { dos::Interrupt(0x10, r); }

void SetCursorShape(std::uint16_t shape) {
  dos::Registers r;
  r.eax = 0x0100;
  r.ecx = shape;
  Video(r);
}

// On a monochrome adapter: reverse where the cell has a background, bright where its
// foreground is, and black stays black (blink kept).
std::uint8_t MonochromeAttribute(std::uint8_t attr) {
  const std::uint8_t blink = attr & 0x80;
  const std::uint8_t fg = attr & 0x0F;
  if ((attr & 0x70) != 0) return blink | 0x70;
  if (fg == 0) return blink;
  return blink | (fg > 8 ? 0x0F : 0x07);
}

inline void OutByte(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}
inline std::uint8_t InByte(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

// What DOS had on the screen when the editor started.
struct Saved {
  std::uint8_t mode = 3;
  std::uint8_t page = 0;
  unsigned rows = 25, columns = 80;
  std::uint32_t base = 0xB8000;  // linear address of the page
  std::uint16_t cursorShape = 0x0607, cursorPosition = 0;
  std::vector<std::uint8_t> cells;
  bool modeChanged = false;
  // Ctrl-C's vector (int 23h), while ours is in place.
  std::uint16_t ctrlCOffset = 0, ctrlCSegment = 0;
  bool ctrlCHooked = false;
};

class DosSession;
// The session a CPU exception must end, so that DOS's screen comes back then too.
DosSession* gLive = nullptr;
void EndLiveSession();

class DosSession final : public TerminalSession {
 public:
  DosSession(const Saved& saved, bool monochrome, std::uint32_t screenBase, std::uint8_t page)
      : saved_(saved), monochrome_(monochrome), screen_(screenBase), page_(page) {
    // DOS's own shape, unless it was hidden or belongs to another mode.
    const bool ownShape = (saved.cursorShape & 0x2000) == 0 && !saved.modeChanged;
    visibleShape_ = ownShape ? saved.cursorShape : monochrome ? 0x0B0C : 0x0607;
    enhanced_ = (Bios()[0x96] & 0x10) != 0;
    gLive = this;
    dos::OnFailure(EndLiveSession);
  }
  ~DosSession() override { End(); }

  // Allocates nothing: it also runs after a CPU exception, the heap not trusted.
  void End() override {
    if (ended_) return;
    ended_ = true;
    gLive = nullptr;
    dos::OnFailure(nullptr);
    ToneOff();
    if (saved_.modeChanged) {
      dos::Registers r;
      r.eax = saved_.mode;
      Video(r);
      if (saved_.rows > 25 && saved_.mode <= 3) {
        // 43 or 50 rows: the 8x8 font of EGA and VGA.
        dos::Registers font;
        font.eax = 0x1112;
        Video(font);
      }
    }
    volatile std::uint8_t* page = dos::Linear(saved_.base);
    for (std::size_t i = 0; i < saved_.cells.size(); ++i) page[i] = saved_.cells[i];
    SetCursorShape(saved_.cursorShape);
    dos::Registers r;
    r.eax = 0x0200;
    r.ebx = static_cast<std::uint32_t>(saved_.page) << 8;
    r.edx = saved_.cursorPosition;
    Video(r);
    if (saved_.ctrlCHooked) {
      dos::Registers v;
      v.eax = 0x2523;
      v.ds = saved_.ctrlCSegment;
      v.edx = saved_.ctrlCOffset;
      dos::Dos(v);
    }
  }

  // DOS's own screen is back at the end: nothing of the editor's stays on it.
  void EndKeepingScreen() override { End(); }

  void Present(const VideoMemory& video) override {
    const std::uint8_t* bytes = video.Bytes();
    volatile std::uint16_t* cells = reinterpret_cast<volatile std::uint16_t*>(dos::Linear(screen_));
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      const std::uint8_t attr = monochrome_ ? MonochromeAttribute(bytes[2 * i + 1]) : bytes[2 * i + 1];
      cells[i] = static_cast<std::uint16_t>(attr << 8 | bytes[2 * i]);
    }
    // Each call is a trip to real mode: only what changed.
    const int visible = video.CursorVisible() ? 1 : 0;
    if (visible != cursorVisible_) {
      SetCursorShape(visible ? visibleShape_ : 0x2000);
      cursorVisible_ = visible;
    }
    if (video.CursorX() != cursorX_ || video.CursorY() != cursorY_) {
      cursorX_ = video.CursorX();
      cursorY_ = video.CursorY();
      dos::Registers r;
      r.eax = 0x0200;
      r.ebx = static_cast<std::uint32_t>(page_) << 8;
      r.edx = static_cast<std::uint32_t>((cursorY_ - 1) << 8 | (cursorX_ - 1));
      Video(r);
    }
  }

  // Sounds until its time is up, which the next key read watches for.
  void Beep(std::uint16_t frequency, std::uint16_t duration) override {
    if (frequency < 19 || duration == 0) return;
    const std::uint32_t divisor = 1193182u / frequency;
    OutByte(0x43, 0xB6);
    OutByte(0x42, static_cast<std::uint8_t>(divisor));
    OutByte(0x42, static_cast<std::uint8_t>(divisor >> 8));
    OutByte(0x61, InByte(0x61) | 0x03);
    toneOn_ = true;
    toneStart_ = BiosTicks();
    // Ticks of 55 ms, at least one.
    toneTicks_ = (duration + 54u) / 55u;
  }

  std::uint8_t ReadKeyByte() override {
    if (pendingScan_ != 0) {
      const std::uint8_t scan = pendingScan_;
      pendingScan_ = 0;
      return scan;
    }
    WaitWithTone();
    dos::Registers r;
    r.eax = enhanced_ ? 0x1000 : 0x0000;
    dos::Interrupt(0x16, r);
    const std::uint8_t ch = static_cast<std::uint8_t>(r.eax);
    const std::uint8_t scan = static_cast<std::uint8_t>(r.eax >> 8);
    // The BIOS's word for Ctrl-Break.
    if (ch == 0 && scan == 0) throw std::runtime_error("ended by Ctrl+Break; the setup was not saved.");
    // An extended key: 0, or E0h for the grey keys of an enhanced keyboard.
    if (ch == 0 || (ch == 0xE0 && scan != 0)) {
      pendingScan_ = scan;
      return 0;
    }
    return ch;
  }

 private:
  void ToneOff() {
    if (!toneOn_) return;
    OutByte(0x61, InByte(0x61) & 0xFC);
    toneOn_ = false;
  }

  // While a tone sounds, the keyboard is polled until a key comes or the tone's time
  // is up (the tick count wraps at midnight: a count that went back ends it).
  void WaitWithTone() {
    while (toneOn_) {
      dos::Registers r;
      r.eax = enhanced_ ? 0x1100 : 0x0100;
      dos::Interrupt(0x16, r);
      const std::uint32_t now = BiosTicks();
      if (now < toneStart_ || now - toneStart_ >= toneTicks_) ToneOff();
      if ((r.flags & 0x40) == 0) return;  // ZF clear: a key is waiting
    }
  }

  Saved saved_;
  bool monochrome_;
  std::uint32_t screen_;
  std::uint8_t page_;
  std::uint16_t visibleShape_;
  bool enhanced_ = false;
  bool ended_ = false;
  // What the BIOS was last told; -1: nothing yet.
  int cursorX_ = -1, cursorY_ = -1;
  int cursorVisible_ = -1;
  std::uint8_t pendingScan_ = 0;
  bool toneOn_ = false;
  std::uint32_t toneStart_ = 0, toneTicks_ = 0;
};

// Ctrl-C or Ctrl-Break met by DOS while the editor runs is ignored (int 23h answered
// by an IRET), so DOS never ends the program with the editor's screen up; the editor
// sees Ctrl-Break as its own key. The IRET lives in the program segment prefix's
// first FCB, which nothing here uses.
void IgnoreCtrlC(Saved& saved) {
  dos::Registers get;
  get.eax = 0x3523;
  dos::Dos(get);
  saved.ctrlCSegment = get.es;
  saved.ctrlCOffset = static_cast<std::uint16_t>(get.ebx);
  const std::uint16_t psp = dos::Header().pspSegment;
  *dos::Linear(psp * 16u + 0x5C) = 0xCF;
  dos::Registers set;
  set.eax = 0x2523;
  set.ds = psp;
  set.edx = 0x5C;
  saved.ctrlCHooked = dos::Dos(set) == 0;
}

void EndLiveSession() {
  if (gLive != nullptr) gLive->End();
}

}  // namespace

std::unique_ptr<TerminalSession> StartTerminal(std::string* message) {
  Saved saved;
  volatile std::uint8_t* bios = Bios();
  saved.mode = bios[0x49] & 0x7F;
  saved.columns = BiosWord(0x4A);
  // The row count is kept from EGA on; 0 before.
  saved.rows = bios[0x84] != 0 ? bios[0x84] + 1u : 25u;
  saved.page = bios[0x62];
  const bool monochrome = saved.mode == 7;
  const bool text = saved.mode <= 3 || monochrome;
  if (text && (saved.columns == 0 || saved.columns > 132 || saved.rows > 60)) {
    *message = "vextcfg cannot read the screen's size from the BIOS.";
    return nullptr;
  }
  {
    dos::Registers r;
    r.eax = 0x0300;
    r.ebx = static_cast<std::uint32_t>(saved.page) << 8;
    Video(r);
    saved.cursorShape = static_cast<std::uint16_t>(r.ecx);
    saved.cursorPosition = static_cast<std::uint16_t>(r.edx);
  }
  if (text) {
    saved.base = (monochrome ? 0xB0000u : 0xB8000u) + BiosWord(0x4E);
    saved.cells.resize(saved.columns * saved.rows * 2);
    const volatile std::uint8_t* page = dos::Linear(saved.base);
    for (std::size_t i = 0; i < saved.cells.size(); ++i) saved.cells[i] = page[i];
  }
  std::uint32_t screen = saved.base;
  std::uint8_t page = saved.page;
  const bool fits = text && saved.columns == 80 && saved.rows == 25 && saved.mode >= 2;
  if (!fits) {
    // 40 columns, 43 or 50 rows, a graphics mode: 80x25 colour text for the editor.
    dos::Registers r;
    r.eax = 0x0003;
    Video(r);
    saved.modeChanged = true;
    screen = 0xB8000;
    page = 0;
    if ((Bios()[0x49] & 0x7F) != 3) {
      dos::Registers back;
      back.eax = saved.mode;
      Video(back);
      *message = "vextcfg needs an 80x25 text screen, and the video BIOS cannot set one.";
      return nullptr;
    }
  }
  IgnoreCtrlC(saved);
  return std::make_unique<DosSession>(saved, monochrome && fits, screen, page);
}

}  // namespace vext
