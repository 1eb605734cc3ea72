// The levels editor's key loop: moving between levels, adding and deleting them, and
// the write-back of the shown level after every ordinary key.
#include <algorithm>
#include <limits>
#include <optional>

#include "editor/hint_line.h"
#include "editor/levels_editor.h"
#include "platform/record_file.h"
#include "platform/scan_code.h"

namespace vext {
namespace {

constexpr const char* kLevelFile = "VEXTLEVS.DAT";
constexpr std::int64_t kMaxLevels = std::numeric_limits<std::int16_t>::max();

constexpr std::uint8_t kEsc = 0x1B;

// Whole records in the level file; a trailing partial record does not count.
std::int64_t LevelFileRecords() {
  return RecordFile::Open(kLevelFile, LevelRecord::kSize, RecordFile::Access::ReadOnly).RecordCount();
}

LevelRecord NewLevel() {
  LevelRecord rec;
  DefaultLevelRecord(rec);
  return rec;
}

// The file holds at least one level and LevelCount its true count, whatever the
// setup said or the file looked like before.
void EnsureLevels(EditorContext& ctx) {
  std::optional<RecordFile> file = RecordFile::TryOpen(kLevelFile, LevelRecord::kSize);
  if (!file) file = RecordFile::Create(kLevelFile, LevelRecord::kSize);
  std::int64_t count = file->RecordCount();
  file->Close();
  if (count == 0) {
    WriteLevelRecord(0, NewLevel());
    count = 1;
  }
  ctx.SetLevelCount(static_cast<std::int16_t>(std::min(count, kMaxLevels)));
}

class LevelsSession {
 public:
  explicit LevelsSession(EditorContext& ctx) : ctx_(ctx) {}

  void Run() {
    EnsureLevels(ctx_);
    ReadLevelRecord(pos_, rec_);
    Show();
    for (;;) {
      std::uint8_t b = ctx_.screen.ReadKeyByte();
      if (b == 0) {
        Extended(ctx_.screen.ReadKeyByte());
        continue;
      }
      char key = static_cast<char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
      if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) EditLevelField(ctx_, rec_, key);
      WriteLevelRecord(pos_, rec_);
      if (b == kEsc) return;
    }
  }

 private:
  std::int16_t Count() const { return std::max<std::int16_t>(ctx_.LevelCount(), 1); }

  void Show() {
    ShowLevel(ctx_, rec_, pos_);
    HideCursor(ctx_.screen);
    WriteHintLine(ctx_, HintColumn(), 25, kLevelsHint);
  }
  int HintColumn() const { return LevelHintColumn(pos_ + 1, ctx_.LevelCount()); }

  void MoveTo(std::int16_t pos) {
    pos_ = pos;
    ReadLevelRecord(pos_, rec_);
    Show();
  }

  void Extended(std::uint8_t code) {
    switch (code) {
      case scan::Left: if (pos_ > 0) MoveTo(static_cast<std::int16_t>(pos_ - 1)); break;
      case scan::Right: if (pos_ < Count() - 1) MoveTo(static_cast<std::int16_t>(pos_ + 1)); break;
      case scan::Home: MoveTo(0); break;
      case scan::End: MoveTo(static_cast<std::int16_t>(Count() - 1)); break;
      case scan::F2: Append(); break;
      case scan::F3: AskDelete(); break;
      default: break;
    }
  }

  // A default level at the end of the file.
  void Append() {
    std::int64_t end = LevelFileRecords();
    if (end >= kMaxLevels) {
      Beep(ctx_.screen, 100, 20);  // positions are 16-bit: no room for another level
      return;
    }
    pos_ = static_cast<std::int16_t>(end);
    rec_ = NewLevel();
    WriteLevelRecord(pos_, rec_);
    ctx_.SetLevelCount(static_cast<std::int16_t>(end + 1));
    Show();
  }

  void AskDelete() {
    WriteHintLine(ctx_, HintColumn(), 25, kDeleteLevelQuestion);
    std::uint8_t b = ctx_.screen.ReadKeyByte();
    if (b == 0) ctx_.screen.ReadKeyByte();
    if (b == 'Y' || b == 'y') {
      std::int16_t count = ctx_.LevelCount();
      DeleteLevelRecord(pos_, count);
      if (LevelFileRecords() == 0) {
        // The last level cannot go: a default one takes its place.
        pos_ = 0;
        rec_ = NewLevel();
        WriteLevelRecord(0, rec_);
        count = 1;
      } else {
        if (pos_ > 0) --pos_;
        ReadLevelRecord(pos_, rec_);
      }
      ctx_.SetLevelCount(count);
    }
    Show();
  }

  EditorContext& ctx_;
  std::int16_t pos_ = 0;
  LevelRecord rec_;
};

}  // namespace

void LevelsEditor(EditorContext& ctx) { LevelsSession(ctx).Run(); }

}  // namespace vext
