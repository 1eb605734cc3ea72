// The native side of tests/dosbox/editor_test.sh: runs the editor in the current
// directory on the key words of a KEYFEED file (tests/dosbox/keyfeed.asm) and writes
// its screen at each mark, in KEYFEED's screen files, so that the two compare.
//   vext-editor-screens KEYS.BIN PREFIX
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/editor_context.h"
#include "editor/main_menu.h"
#include "platform/dos_error.h"
#include "platform/headless.h"
#include "platform/video_memory.h"

namespace {

constexpr std::uint16_t kMark = 0xFFFF;
constexpr std::uint16_t kEsc = 0x011B;

// KEYFEED's words as int 16h hands them over, turned into key bytes as the DOS back
// end turns them; a mark writes the screen first.
class FeedKeyboard : public vext::Keyboard {
 public:
  FeedKeyboard(std::deque<std::uint16_t> words, std::string prefix, const vext::VideoMemory& video)
      : words_(std::move(words)), prefix_(std::move(prefix)), video_(video) {}

  std::uint8_t ReadKeyByte() override {
    if (pendingScan_ >= 0) {
      const int scan = pendingScan_;
      pendingScan_ = -1;
      return static_cast<std::uint8_t>(scan);
    }
    std::uint16_t word = kEsc;
    for (;;) {
      if (words_.empty()) {
        if (!exhausted_) Write(prefix_ + "X.BIN");
        exhausted_ = true;
        break;
      }
      word = words_.front();
      words_.pop_front();
      if (word != kMark) break;
      char number[8];
      std::snprintf(number, sizeof number, "%03d", shots_++);
      Write(prefix_ + number + ".BIN");
    }
    const std::uint8_t ch = word & 0xFF;
    const std::uint8_t scan = word >> 8;
    if (ch == 0 || (ch == 0xE0 && scan != 0)) {
      pendingScan_ = scan;
      return 0;
    }
    return ch;
  }

 private:
  void Write(const std::string& name) const {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(video_.Bytes()), vext::kScreenBytes);
    // The cursor as the BIOS keeps it: 0-based column and row, the start line with
    // bit 5 for hidden; mode 3.
    const char extra[4] = {static_cast<char>(video_.CursorX() - 1), static_cast<char>(video_.CursorY() - 1),
                           static_cast<char>(video_.CursorVisible() ? 0 : 0x20), 3};
    out.write(extra, sizeof extra);
  }

  std::deque<std::uint16_t> words_;
  std::string prefix_;
  const vext::VideoMemory& video_;
  int pendingScan_ = -1;
  int shots_ = 0;
  bool exhausted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: vext-editor-screens KEYS.BIN PREFIX\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::deque<std::uint16_t> words;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) words.push_back(bytes[i] | bytes[i + 1] << 8);
  vext::EditorContext ctx;
  FeedKeyboard keys(std::move(words), argv[2], ctx.screen.video);
  vext::HeadlessDisplay display;
  vext::RecordingSpeaker speaker;
  ctx.screen.keyboard = &keys;
  ctx.screen.display = &display;
  ctx.screen.speaker = &speaker;
  try {
    vext::RunEditor(ctx);
  } catch (const vext::DosError& e) {
    std::puts(e.ReportLine().c_str());
    return e.code();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vextcfg: %s\n", e.what());
    return 1;
  }
  return 0;
}
