/*
 * Keeps the result of one screen check in memory and lets two indexes walk over it, the
 * highlighted finding and the first one shown. Run checks, draws and then loops on keys: moves
 * repaint only the rows they touch, while Enter and F5 give the screen to other code and are
 * followed by a full Draw. Editing a code runs the check again, so the findings are replaced under
 * both indexes, which are then brought back into range.
 */
#include "editor/check_screen.h"

#include <algorithm>
#include <string>

#include "core/mci_record.h"
#include "core/strings.h"
#include "editor/hint_line.h"
#include "editor/mci_editor.h"
#include "platform/dos_error.h"
#include "platform/scan_code.h"
#include "tool/screen_check.h"

namespace vext {

namespace {

constexpr std::uint8_t kEsc = 0x1B, kEnter = 0x0D;
constexpr int kFirstRow = 3;
constexpr int kRows = 19;  // rows 3 to 21
constexpr int kDetailRow = 23;
constexpr int kHintRow = 25;

// The columns of a row: the file's last part, the line, the code, the sentence.
constexpr int kFileX = 2, kFileWidth = 14;
constexpr int kLineX = 17, kLineWidth = 5;
constexpr int kCodeX = 24, kCodeWidth = 5;
constexpr int kSentenceX = 30, kSentenceWidth = 50;

void WriteAt(EditorContext& ctx, int x, int y, std::uint8_t bg, std::uint8_t fg,
             std::string_view text) {
  ctx.screen.video.SetCursor(x, y);
  WriteColour(ctx.screen, bg, fg, false, text);
}

// Cuts or pads to exactly width characters, so a redrawn cell covers whatever stood there before.
std::string Cell(std::string_view text, int width) {
  return PadRight(text.substr(0, static_cast<std::size_t>(width)), static_cast<std::size_t>(width), ' ');
}

// Cuts after the last separator, so "C:\ART\MAIN.ANS" gives "MAIN.ANS"; a name without one comes
// back whole.
std::string LastPart(const std::string& file) {
  const std::size_t cut = file.find_last_of("\\/:");
  return cut == std::string::npos ? file : file.substr(cut + 1);
}

// An extended key arrives as a zero byte and then its scan code. Both are read here, or the second
// would be taken for an ordinary key on the next call.
std::uint8_t ReadKey(EditorContext& ctx, bool& extended) {
  std::uint8_t key = ctx.screen.ReadKeyByte();
  extended = key == 0;
  if (extended) key = ctx.screen.ReadKeyByte();
  return key;
}

class CheckList {
 public:
  CheckList(EditorContext& ctx, MciCallerView& view) : ctx_(ctx), view_(view) {}

  void Run();

 private:
  void Check() { check_ = CheckScreens(ctx_.setup, {}); }
  int Count() const { return static_cast<int>(check_.findings.size()); }
  void Draw();
  void DrawRow(int index, bool highlighted);
  void DrawDetail();
  void Hint() { WriteHintLine(ctx_, 3, kHintRow, kCheckListHint); }
  void Move(int to);
  // Enter: the finding's code in the entry form; a code not defined is offered first.
  void EditCode();

  EditorContext& ctx_;
  MciCallerView& view_;
  ScreenCheck check_;
  // With findings present, top_ <= current_ < top_ + kRows holds between keys; with none, both
  // stay 0 and index nothing.
  int current_ = 0;
  int top_ = 0;
};

void CheckList::Draw() {
  ctx_.screen.video.Clear();
  const std::string title = " Check screens";
  WriteAt(ctx_, 1, 1, 1, 15, PadRight(title, 80, ' '));
  const std::string summary = check_.Summary();
  // Right-aligned to end in column 79: a summary of 20 characters starts at column 60, and one cut
  // to 60 starts at column 20.
  WriteAt(ctx_, static_cast<int>(80 - std::min<std::size_t>(summary.size(), 60)), 1, 1, 14,
          summary.substr(0, 60));
  WriteAt(ctx_, kFileX, 2, 0, 3, "File");
  WriteAt(ctx_, kLineX, 2, 0, 3, " Line");
  WriteAt(ctx_, kCodeX, 2, 0, 3, "Code");
  WriteAt(ctx_, kSentenceX, 2, 0, 3, "Finding");
  WriteAt(ctx_, 1, kFirstRow + kRows, 0, 8, std::string(80, '\xC4'));
  if (Count() == 0) {
    int y = kFirstRow;
    WriteAt(ctx_, kFileX, y++, 0, 10, "Nothing to report.");
    for (const std::string& remark : check_.remarks)
      if (y < kFirstRow + kRows) WriteAt(ctx_, kFileX, y++, 0, 7, remark.substr(0, 78));
  } else {
    for (int i = top_; i < std::min(Count(), top_ + kRows); ++i) DrawRow(i, i == current_);
  }
  DrawDetail();
  Hint();
}

void CheckList::DrawRow(int index, bool highlighted) {
  const ScreenFinding& f = check_.findings[static_cast<std::size_t>(index)];
  // With top_ at 10, finding 12 lands on row 5.
  const int y = kFirstRow + index - top_;
  const std::uint8_t bg = highlighted ? 7 : 0;
  const std::uint8_t text = highlighted ? 0 : (f.note ? 3 : 7);
  const std::uint8_t code = highlighted ? 1 : (f.note ? 3 : 14);
  // The pieces of a row adjoin, each ending in its blanks where the next begins (17, 24, 30), so
  // the highlight runs unbroken from column 1 to 80.
  WriteAt(ctx_, 1, y, bg, text, " " + Cell(f.file.empty() ? "(the board)" : LastPart(f.file), kFileWidth) + " ");
  const std::string line = f.line > 0 ? IntToStr(f.line) : "";
  WriteAt(ctx_, kLineX, y, bg, text, std::string(kLineWidth - std::min<std::size_t>(line.size(), kLineWidth), ' ') + line.substr(0, kLineWidth) + "  ");
  WriteAt(ctx_, kCodeX, y, bg, code, Cell(f.code, kCodeWidth) + " ");
  const std::string sentence = (f.note ? "note: " : "") + f.sentence;
  WriteAt(ctx_, kSentenceX, y, bg, text, Cell(sentence, kSentenceWidth) + " ");
}

// The highlighted finding whole, as vextril --check prints it, over two rows.
void CheckList::DrawDetail() {
  std::string line = Count() > 0 ? ScreenCheck::Line(check_.findings[static_cast<std::size_t>(current_)]) : "";
  for (int row = 0; row < 2; ++row) {
    WriteAt(ctx_, 1, kDetailRow - 1 + row, 0, 15, Cell(line, 80));
    // A line of 100 characters shows 80 and then 20; past 160 the rest is dropped.
    line = line.size() > 80 ? line.substr(80) : "";
  }
}

void CheckList::Move(int to) {
  // Leaves before the clamp, whose upper bound would be -1 for an empty list, below its lower one.
  if (Count() == 0) return;
  to = std::clamp(to, 0, Count() - 1);
  if (to == current_) {
    Beep(ctx_.screen, 100, 20);
    return;
  }
  const int oldTop = top_;
  if (to < top_) top_ = to;
  // Scrolls just far enough to make the target the bottom row: moving to 19 from a window at 0
  // sets top_ to 1.
  if (to >= top_ + kRows) top_ = to - kRows + 1;
  if (top_ != oldTop) {
    current_ = to;
    for (int i = top_; i < top_ + kRows; ++i) {
      if (i < Count()) DrawRow(i, i == current_);
    }
  } else {
    DrawRow(current_, false);
    current_ = to;
    DrawRow(current_, true);
  }
  DrawDetail();
}

// A code the list editor's F2 could add: two letters, no digit, '-', '.', blank or
// control byte.
bool CanBeDefined(const std::string& letters) {
  if (letters.size() != 2) return false;
  for (char ch : letters) {
    // Unsigned, because where char is signed a letter above 127 would be negative and fail the
    // test for blanks and control bytes.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= ' ' || c == 127 || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '&')
      return false;
  }
  return true;
}

// The position of the record whose letters are these, or -1.
std::int16_t PositionOf(const std::string& letters) {
  MciRecord rec;
  // Stops below 32767, so the 16-bit counter cannot overflow. Among records with the same letters
  // the first wins.
  for (std::int16_t at = 0; at < 32767; ++at) {
    try {
      if (!ReadMciRecord(at, rec)) return -1;
    } catch (const DosError& e) {
      // Reading past the end also means the letters were not found; other errors go on to the
      // caller.
      if (e.code() != kDosReadPastEnd) throw;
      return -1;
    }
    if (rec.Get(MciRecord::Letters) == letters) return at;
  }
  return -1;
}

void CheckList::EditCode() {
  if (Count() == 0) return;
  // Refers into check_, so f must not be used after Check() below replaces the findings.
  const ScreenFinding& f = check_.findings[static_cast<std::size_t>(current_)];
  std::int16_t position = f.letters.empty() ? -1 : PositionOf(f.letters);
  if (position < 0) {
    if (f.letters.empty() || !CanBeDefined(f.letters)) {
      Beep(ctx_.screen, 100, 20);
      return;
    }
    WriteHintLine(ctx_, 3, kHintRow, " Define &" + f.letters + "? [Y/N]");
    bool extended = false;
    const std::uint8_t answer = ReadKey(ctx_, extended);
    // The extended test matters: Shift+F6 has scan code 59h, which is also 'Y'.
    if (extended || (answer != 'Y' && answer != 'y')) {
      Hint();
      return;
    }
    // The record is inserted before the form opens, since EditMciEntry takes a position, and the
    // new count goes back into the setup.
    MciRecord rec;
    rec.Set(MciRecord::Letters, f.letters);
    rec.Set(MciRecord::ItemNumber, 0);
    std::int16_t count = ctx_.MciCount();
    position = InsertMciRecord(rec, count);
    ctx_.SetMciCount(count);
  }
  DrawMciForm(ctx_);
  WriteHintLine(ctx_, 3, kHintRow, " Edit MCI Values  [?] For List");
  ShowCursor(ctx_.screen);
  EditMciEntry(ctx_, position);
  HideCursor(ctx_.screen);
  view_.Forget();
  // The findings as they are now; the highlight stays where it was, as far as it can.
  Check();
  // If five findings shrink to three, a highlight at 4 moves to 2; with none left it becomes 0.
  current_ = std::clamp(current_, 0, std::max(0, Count() - 1));
  top_ = std::clamp(top_, 0, std::max(0, current_));
  if (current_ >= top_ + kRows) top_ = current_ - kRows + 1;
}

void CheckList::Run() {
  HideCursor(ctx_.screen);
  Check();
  Draw();
  bool message = false;
  for (;;) {
    bool extended = false;
    const std::uint8_t key = ReadKey(ctx_, extended);
    // A message left by F5 stays until the next key, which restores the hint and still does its
    // own work.
    if (message) {
      Hint();
      message = false;
    }
    if (!extended) {
      if (key == kEsc || key == 'Q' || key == 'q') return;
      if (key == kEnter) {
        EditCode();
        Draw();
      }
      continue;
    }
    switch (key) {
      case scan::Up: Move(current_ - 1); break;
      case scan::Down: Move(current_ + 1); break;
      case scan::PgUp: Move(current_ - kRows); break;
      case scan::PgDn: Move(current_ + kRows); break;
      case scan::Home: Move(0); break;
      case scan::End: Move(Count() - 1); break;
      case scan::F5: {
        // A finding about the board as a whole has no file to show. Count is tested first, as an
        // empty list has no element to look at.
        if (Count() == 0 || check_.findings[static_cast<std::size_t>(current_)].file.empty()) {
          Beep(ctx_.screen, 100, 20);
          break;
        }
        const std::string line =
            ShowScreenAsCaller(ctx_, view_, check_.findings[static_cast<std::size_t>(current_)].file);
        // Draw rewrites the hint row, so the message has to come after it.
        Draw();
        message = !line.empty();
        if (message) WriteHintMessage(ctx_, line);
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void CheckScreensList(EditorContext& ctx, MciCallerView& view) {
  CheckList list(ctx, view);
  list.Run();
}

}  // namespace vext
