/*
 * Lets the sysop look at codes and screen files with one caller's values, with its prompts,
 * messages and key list drawn over the list page. ChooseCaller puts an opened caller in the
 * MciCallerView, and both the slot texts and the screen files are then worked out through that
 * caller. ShowScreenAsCaller runs a file through it, feeds the expanded text to an AnsiScreen and
 * hands that to a scrolling loop that ends at Esc. The functions that return a string give a line
 * for the hint row, where empty means there is nothing to report. Values are cached by code
 * letters, so Forget has to follow a change of caller or codes.
 */
#include "editor/mci_preview.h"

#include <algorithm>
#include <initializer_list>

#include "core/ansi_screen.h"
#include "core/strings.h"
#include "editor/field_editor.h"
#include "editor/hint_line.h"
#include "platform/scan_code.h"

namespace vext {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr int kHintRow = 25;
constexpr int kNameLength = 36;  // a handle's

// An extended key arrives as two bytes, a zero and then its scan code. Both are taken here, so the
// second is not mistaken for a key of its own.
std::uint8_t ReadKey(EditorContext& ctx, bool& extended) {
  std::uint8_t key = ctx.screen.ReadKeyByte();
  extended = key == 0;
  if (extended) key = ctx.screen.ReadKeyByte();
  return key;
}

// A text typed on the hint row after the prompt; trailing blanks are not part of it.
std::string AskOnHintRow(EditorContext& ctx, std::string_view prompt, std::string text,
                         int maxLen) {
  WriteHintLine(ctx, 3, kHintRow, prompt);
  // The field starts one blank after the prompt: the 15 characters of " Caller's name:" give x =
  // 19 and leave 77 - 19 = 58 for the field, while maxLen may be larger.
  const int x = 3 + static_cast<int>(prompt.size()) + 1;
  ShowCursor(ctx.screen);
  EditField(ctx, text, 77 - x, maxLen, x, kHintRow, 'T', FieldPad);
  HideCursor(ctx.screen);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The screen file's cells, scrolled by the keys until Esc; note covers the last row
// until the first key.
void ShowRendered(EditorContext& ctx, const AnsiScreen& canvas, const std::string& note) {
  // Rows count from 1, so 60 rows with a kRows of 25 give 36. The clamp below needs this to be at
  // least 1, that is, a canvas of at least kRows rows.
  const int last = canvas.Rows() - AnsiScreen::kRows + 1;  // top row of the last screen
  int top = 1;
  bool first = true;
  HideCursor(ctx.screen);
  for (;;) {
    canvas.Show(ctx.screen.video, top);
    if (first && !note.empty()) WriteHintMessage(ctx, note);
    first = false;
    bool extended = false;
    const std::uint8_t key = ReadKey(ctx, extended);
    // Other plain keys still go round the loop, and that redraw without the note uncovers the last
    // row.
    if (!extended) {
      if (key == kEsc) return;
      continue;
    }
    switch (key) {
      case scan::Up: top -= 1; break;
      case scan::Down: top += 1; break;
      case scan::PgUp: top -= AnsiScreen::kRows; break;
      case scan::PgDn: top += AnsiScreen::kRows; break;
      case scan::Home: top = 1; break;
      case scan::End: top = last; break;
      default: break;
    }
    // The cases above may overshoot either end; Up on row 1 gives 0, which is brought back to 1
    // here.
    top = std::clamp(top, 1, last);
  }
}

bool ShowsNothing(const AnsiScreen& canvas) {
  for (int row = 1; row <= canvas.Rows(); ++row)
    for (int x = 1; x <= AnsiScreen::kColumns; ++x) {
      const std::uint8_t ch = canvas.CharAt(x, row);
      // A blank cell still shows if its background bits are set: a space in 0x1F counts, one in
      // 0x07 does not. Foreground and the top bit alone do not count.
      if ((ch != ' ' && ch != 0 && ch != 0xFF) || (canvas.AttrAt(x, row) & 0x70)) return false;
    }
  return true;
}

// What the hint row says over the first screen: why the file may not look as the
// sysop expects (empty when it should).
std::string NoteOn(const std::string& name, const std::string& text, bool cut,
                   const AnsiScreen& canvas) {
  if (cut || canvas.Cut()) return " " + name + " is cut: only its first screens are shown.";
  // A zero byte counts only before the first 0x1A. find gives npos, the largest value, for a
  // missing byte, so a zero with no 0x1A passes the test and a text with neither fails it.
  if (text.find('\0') < text.find('\x1A'))
    return " " + name + " is not a text file: its bytes are shown as glyphs.";
  if (ShowsNothing(canvas)) return " " + name + " shows nothing on the screen.";
  return {};
}

struct KeyLine {
  std::string_view keys;
  std::string_view what;
};

constexpr KeyLine kListKeys[] = {
    {"\x1B \x1A \x18 \x19", "Move the highlight"},
    {"Home  End", "First and last code"},
    {"Enter", "Edit the code"},
    {"F2", "Insert a code"},
    {"F3", "Delete the code"},
    {"F4", "Values for a caller (no name: captions)"},
    {"F5", "Show a screen file as the caller sees it"},
    {"F6", "Check the board's screens"},
    {"F1", "These keys"},
    {"Q  Esc", "Back to the menu"},
};

}  // namespace

void MciCallerView::Forget() {
  values.clear();
  if (caller) caller->ReadCodesAgain();
}

// Needs a chosen caller. The reference points into the map and holds until Forget clears it; a
// failure's words are cached too, so a failing code is not tried again before then.
const std::string& MciCallerView::SlotText(const MciRecord& rec) {
  const std::string letters = rec.Get(MciRecord::Letters);
  const auto known = values.find(letters);
  if (known != values.end()) return known->second;
  std::string value, error;
  if (!caller->CodeValue(letters, value, error)) value = error;
  return values.emplace(letters, std::move(value)).first->second;
}

void WriteHintMessage(EditorContext& ctx, std::string_view text) {
  ctx.screen.video.SetCursor(3, kHintRow);
  // Padding to 75 cells covers columns 3 to 77, so a shorter message leaves no tail of a longer
  // one.
  WriteColour(ctx.screen, 1, 14, false, PadRight(text, 75, ' '));
}

void DrawMciTitles(EditorContext& ctx, const MciCallerView& view) {
  if (!view.Active()) return;
  const std::string title = PadRight("Values for " + view.caller->Handle(), 30, ' ');
  for (int left : {1, 41}) {
    ctx.screen.video.SetCursor(left + 8, 1);
    WriteColour(ctx.screen, 1, 15, false, title);
  }
}

std::string ChooseCaller(EditorContext& ctx, MciCallerView& view) {
  const std::string name = AskOnHintRow(ctx, " Caller's name:", std::string(), kNameLength);
  if (name.empty()) {
    // Dropped before Forget, which then clears the values without making the departing caller read
    // the codes again.
    view.caller.reset();
    view.Forget();
    return {};
  }
  std::string error;
  // Opened into a local, so a failure returns with the former caller and the cached values
  // untouched.
  std::unique_ptr<CallerPreview> caller = CallerPreview::Open(ctx.setup, name, error);
  if (!caller) return " " + error;
  view.caller = std::move(caller);
  view.Forget();
  return {};
}

std::string ViewScreenAsCaller(EditorContext& ctx, MciCallerView& view) {
  if (!view.Active()) {
    std::string error = ChooseCaller(ctx, view);
    // Tests the caller rather than the error, because an empty name also leaves none chosen yet
    // returns no words.
    if (!view.Active()) return error;
  }
  const std::string name = AskOnHintRow(ctx, " Screen file:", view.lastFile, 255);
  if (name.empty()) return {};
  return ShowScreenAsCaller(ctx, view, name);
}

std::string ShowScreenAsCaller(EditorContext& ctx, MciCallerView& view, const std::string& name) {
  if (!view.Active()) {
    std::string error = ChooseCaller(ctx, view);
    if (!view.Active()) return error;
  }
  // Kept before the file is tried, so a mistyped name is offered again for correction.
  view.lastFile = name;
  std::string text, error;
  bool cut = false;
  if (!view.caller->ExpandFile(name, kPreviewBytes, text, cut, error)) return " " + error;
  AnsiScreen canvas;
  canvas.Feed(text);
  ShowRendered(ctx, canvas, NoteOn(name, text, cut, canvas));
  return {};
}

void ShowMciListKeys(EditorContext& ctx) {
  constexpr int kLeft = 11, kWidth = 58, kTop = 6;
  // The four extra rows are the two borders, the blank row and the closing line: 10 entries make
  // 14 rows, 6 to 19.
  const int rows = static_cast<int>(std::size(kListKeys)) + 4;
  const int bottom = kTop + rows - 1;
  ScreenImage saved{};
  SaveScreenRect(ctx.screen, kLeft, kTop, kLeft + kWidth - 1, bottom, saved);
  Screen& s = ctx.screen;
  auto row = [&](int y, std::string_view text, std::uint8_t fg) {
    s.video.SetCursor(kLeft, y);
    WriteColour(s, 1, 15, false, "\xB3");
    WriteColour(s, 1, fg, false, PadRight(text, kWidth - 2, ' '));
    WriteColour(s, 1, 15, false, "\xB3");
  };
  s.video.SetCursor(kLeft, kTop);
  WriteColour(s, 1, 15, false,
              "\xDA" + PadRight("\xC4 Keys of the MCI list ", kWidth - 2, '\xC4') + "\xBF");
  int y = kTop + 1;
  row(y++, "", 7);
  for (const KeyLine& k : kListKeys) {
    row(y, "", 7);
    s.video.SetCursor(kLeft + 3, y);
    WriteColour(s, 1, 14, false, PadRight(k.keys, 12, ' '));
    // The words start at column 26, after a 3-cell indent and 12 cells of keys; the limit of 41
    // ends them at column 66, inside the right border at 68.
    WriteColour(s, 1, 7, false, k.what.substr(0, kWidth - 17));
    ++y;
  }
  row(y++, std::string(16, ' ') + "Any key closes this box", 8);
  s.video.SetCursor(kLeft, y);
  WriteColour(s, 1, 15, false, "\xC0" + std::string(kWidth - 2, '\xC4') + "\xD9");
  bool extended = false;
  ReadKey(ctx, extended);
  RestoreScreenRect(ctx.screen, kLeft, kTop, kLeft + kWidth - 1, bottom, saved);
}

}  // namespace vext
