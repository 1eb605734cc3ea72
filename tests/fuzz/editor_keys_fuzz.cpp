// The editor's key loops through the headless back end over damaged MCI, level and
// setup files: the input picks the screen (MCI list, levels, or the menu with all
// three), damages the three files and then gives the keys. The editor starts as its
// main does, by loading the setup (which counts the files) on a small board. Before
// every key the editor waits for, the files are checked: a file that was whole
// records stays so, a sorted MCI file stays sorted, MciCount and LevelCount are the
// files' counts, no temporary file is left, and every cell shows a glyph.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/level_record.h"
#include "core/mci_record.h"
#include "core/setup_record.h"
#include "editor/editor_context.h"
#include "editor/levels_editor.h"
#include "editor/main_menu.h"
#include "editor/mci_editor.h"
#include "editor/setup_loading.h"
#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/headless.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/board.h"

using namespace vext;

namespace {

enum class Target { MciList, Levels, WholeEditor };

constexpr const char* kMci = "VEXTMCI.DAT";
constexpr const char* kLevels = "VEXTLEVS.DAT";
constexpr const char* kSetup = "VEXTDATA.DAT";
const char* const kTemporaries[] = {"MCITEMP.!!!", "VEXTMCI.!!!", "VEXTLEVS.!!!"};

// Extended keys the high bytes of the input stand for.
constexpr std::uint8_t kExtended[] = {scan::Up,  scan::Down, scan::Left, scan::Right, scan::Home,
                                      scan::End, scan::PgUp, scan::PgDn, scan::F2,    scan::F3,
                                      scan::Del, scan::Ins,  scan::F1,   scan::ShiftTab, 0x77,
                                      scan::F4};

bool Sorted(const test::Bytes& file) {
  std::string previous;
  for (std::size_t at = 0; at + MciRecord::kSize <= file.size(); at += MciRecord::kSize) {
    MciRecord r;
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), MciRecord::kSize, r.bytes.begin());
    const std::string letters = r.Get(MciRecord::Letters);
    if (at > 0 && !(previous < letters)) return false;
    previous = letters;
  }
  return true;
}

// Reads the keys of the input and checks the files and the screen before each.
class CheckingKeyboard : public Keyboard {
 public:
  CheckingKeyboard(EditorContext& ctx, std::vector<std::uint8_t> keys)
      : ctx_(ctx), keys_(std::move(keys)) {
    mci_ = test::ReadFileBytes(kMci);
    mciWhole_ = mci_.size() % MciRecord::kSize == 0;
    mciSorted_ = mciWhole_ && Sorted(mci_);
    levelsWhole_ = test::ReadFileBytes(kLevels).size() % LevelRecord::kSize == 0;
    setupWhole_ = test::ReadFileBytes(kSetup).size() % SetupRecord::kSize == 0;
  }

  // From now on the setup in memory holds the counts (loading has counted the files).
  void CountsKnown() { countsKnown_ = true; }

  std::uint8_t ReadKeyByte() override {
    Check();
    if (pending_ >= 0) return static_cast<std::uint8_t>(std::exchange(pending_, -1));
    if (next_ >= keys_.size()) throw KeyScriptExhausted();
    const std::uint8_t b = keys_[next_++];
    if (b < 0xF0) return b;
    pending_ = kExtended[(b - 0xF0) % std::size(kExtended)];
    return 0;
  }

 private:
  void Check() {
    const test::Bytes mci = test::ReadFileBytes(kMci);
    if (mci != mci_) {
      if (mciWhole_) fuzz::Check(mci.size() % MciRecord::kSize == 0, "MCI file lost whole records");
      if (mciSorted_) fuzz::Check(Sorted(mci), "MCI file out of order");
    }
    const test::Bytes levels = test::ReadFileBytes(kLevels);
    if (levelsWhole_) fuzz::Check(levels.size() % LevelRecord::kSize == 0, "level file lost whole records");
    if (countsKnown_) {
      const auto codes = static_cast<std::int64_t>(mci.size() / MciRecord::kSize);
      fuzz::Check(ctx_.MciCount() == std::min<std::int64_t>(codes, 32767),
                  "MciCount " + std::to_string(ctx_.MciCount()) + " for " + std::to_string(codes) +
                      " records");
      const auto records = static_cast<std::int64_t>(levels.size() / LevelRecord::kSize);
      fuzz::Check(ctx_.LevelCount() == std::min<std::int64_t>(records, 32767),
                  "LevelCount " + std::to_string(ctx_.LevelCount()) + " for " +
                      std::to_string(records) + " records");
    }
    if (setupWhole_)
      fuzz::Check(test::ReadFileBytes(kSetup).size() % SetupRecord::kSize == 0, "setup file torn");
    for (const char* temp : kTemporaries) fuzz::Check(!test::PathExists(temp), "temporary file left");
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) {
        const char32_t c = Cp437ToUnicode(ctx_.screen.video.CharAt(x, y));
        fuzz::Check(c >= 0x20 && !(c >= 0x7F && c <= 0x9F), "a cell shows a control character");
      }
  }

  EditorContext& ctx_;
  std::vector<std::uint8_t> keys_;
  bool countsKnown_ = false;
  std::size_t next_ = 0;
  int pending_ = -1;
  test::Bytes mci_;
  bool mciWhole_ = false, mciSorted_ = false, levelsWhole_ = false, setupWhole_ = false;
};

// A sound file of records, then damaged as the input says: cut, lengthened or
// patched.
test::Bytes Damaged(FuzzedDataProvider& in, test::Bytes bytes) {
  const auto how = in.ConsumeIntegral<std::uint8_t>();
  if (how < 96) return bytes;
  if (how < 160) {
    bytes.resize(in.ConsumeIntegralInRange<std::size_t>(0, bytes.size()));
  } else if (how < 200) {
    const std::string extra = in.ConsumeRandomLengthString(64);
    bytes.insert(bytes.end(), extra.begin(), extra.end());
  }
  const int patches = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < patches && !bytes.empty(); ++i)
    bytes[in.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1)] = in.ConsumeIntegral<std::uint8_t>();
  return bytes;
}

// A board for the editor to find (RENEGADE.DAT at the setup's C:\RG\); the add-on
// directory is the current one.
void MakeBoard() {
  static const auto board = [] {
    auto b = std::make_unique<test::Board>();
    b->AddUser("Sysop", "John Smith");  // a caller for the MCI list's F4
    b->Write();
    return b;
  }();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MakeBoard();
  FuzzedDataProvider in(data, size);
  const auto screen = static_cast<Target>(in.ConsumeIntegralInRange(0, 2));

  std::vector<MciRecord> codes;
  const int count = in.ConsumeIntegralInRange(0, 50);
  for (int i = 0; i < count; ++i)
    codes.push_back(test::MciEntry({static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26)},
                                   static_cast<std::int16_t>(i % 3 == 0 ? 150 : i), i % 3 == 0 ? "ANSWER" : ""));
  LevelRecord level;
  DefaultLevelRecord(level);
  std::vector<LevelRecord> levels(static_cast<std::size_t>(in.ConsumeIntegralInRange(0, 3)), level);
  SetupRecord setup = DefaultSetupRecord();
  setup.Set(SetupRecord::MciCount, static_cast<std::int16_t>(count));
  setup.Set(SetupRecord::LevelCount, static_cast<std::int16_t>(levels.size()));

  test::WriteFileBytes(kMci, Damaged(in, test::RecordBytes(codes)));
  test::WriteFileBytes(kLevels, Damaged(in, test::RecordBytes(levels)));
  const test::Bytes setupBytes = Damaged(in, test::Bytes(setup.bytes.begin(), setup.bytes.end()));
  test::WriteFileBytes(kSetup, setupBytes);
  for (const char* temp : kTemporaries) std::remove(temp);

  EditorContext ctx;
  const std::string keys = in.ConsumeRemainingBytesAsString();
  CheckingKeyboard keyboard(ctx, std::vector<std::uint8_t>(keys.begin(), keys.end()));
  HeadlessDisplay display;
  RecordingSpeaker speaker;
  ctx.screen.keyboard = &keyboard;
  ctx.screen.display = &display;
  ctx.screen.speaker = &speaker;
  try {
    LoadSetup(ctx);
    keyboard.CountsKnown();
    switch (screen) {
      case Target::MciList: MciListEditor(ctx); break;
      case Target::Levels: LevelsEditor(ctx); break;
      case Target::WholeEditor: MainMenu(ctx); break;
    }
    SaveSetup(ctx);
  } catch (const KeyScriptExhausted&) {
  } catch (const HostNotFound&) {
    // A damaged setup that leads nowhere: the run's normal refusal.
  } catch (const DosError& e) {
    fuzz::Check(fuzz::KnownExitCode(e.code()), "DOS code " + std::to_string(e.code()));
  }
  return 0;
}
