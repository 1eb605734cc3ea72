/*
 * Edits one line of text or one date on the screen, key by key, until Enter or Esc. For a line, a
 * Field works directly in the caller's string, which it fills up with pad characters while open:
 * each key is read, checked against the mode, then acted on. For a date, digits are overwritten in
 * a copy, and the copy goes back to the caller only when a digit was taken.
 */
#include "editor/field_editor.h"

#include <algorithm>

#include "core/edit_key.h"
#include "core/screen.h"
#include "platform/scan_code.h"

namespace vext {
namespace {

constexpr std::uint16_t kBeepFrequency = 100;
constexpr std::uint16_t kShortBeep = 20;     // an impossible move
constexpr std::uint16_t kRefusedBeep = 250;  // a character the mode refuses
constexpr std::uint16_t kDateDigitBeep = 100;

// One open field. Positions are 1-based, as the cursor moves over them; s always
// holds exactly maxLen characters while the field is open.
class Field {
 public:
  // maxLen is held to at least 1, so position 1 exists even for an empty text. The pad is kept as
  // a char to compare equal with the characters of s where char is signed.
  Field(EditorContext& ctx, std::string& s, int width, int maxLen, int x, int y, char mode,
        std::uint8_t pad)
      : screen_(ctx.screen), s_(s), width_(std::max(width, 0)),
        maxLen_(std::clamp(maxLen, 1, 255)), x_(x), y_(y), mode_(mode), pad_(static_cast<char>(pad)) {}

  // True when the text was edited; otherwise s is left as it came.
  bool Run() {
    // The resize below cuts a text longer than maxLen, so leaving without an edit needs this copy.
    const std::string original = s_;
    s_.resize(maxLen_, pad_);
    Redraw();
    EditKey code = KeyNone;
    do {
      PlaceCursor();
      bool extended = false;
      std::uint8_t ch = 0;
      ReadEditKey(screen_, extended, code, ch);
      if (code == KeyNone) continue;  // an extended key the decoder does not know
      bool replaceDot = false;
      if (!extended && !Accepts(code, ch, replaceDot)) {
        Beep(screen_, kBeepFrequency, kRefusedBeep);
        // continue goes to the loop's condition, which tests code. A mode rule that refused Enter
        // or Esc would therefore keep the field open.
        code = KeyRefused;
        continue;
      }
      Act(code, static_cast<char>(ch), replaceDot);
    } while (code != KeyEnter && code != KeyEsc);
    if (!edited_) {
      s_ = original;
      return false;
    }
    while (!s_.empty() && s_.back() == pad_) s_.pop_back();
    return true;
  }

 private:
  char& At(int pos) { return s_[pos - 1]; }

  // The mode's check; ch may be upper-cased. replaceDot: a '.' typed on the one the
  // text holds takes its place.
  bool Accepts(EditKey code, std::uint8_t& ch, bool& replaceDot) {
    switch (mode_) {
      case 'M':
        return code != KeyDigit && ch != ' ';
      case 'A':
        if (ch >= 'a' && ch <= 'z') ch = static_cast<std::uint8_t>(ch - 'a' + 'A');
        return ch != '.' && ch != ' ';
      case 'N': {
        if (ch == '?') return true;
        // '?' has to be let through before this test. '-' and '.' get past it only when
        // ReadEditKey gives them a code other than KeyChar.
        if (code == KeyChar) return false;
        // A '-' goes in at position 1 only, and not in front of another one.
        if (ch == '-' && (curPos_ > 1 || s_[0] == '-')) return false;
        if (ch == '.') {
          std::size_t dot = s_.find('.');
          if (dot != std::string::npos) {
            // In "1.5" the dot is at index 1, position 2: a second '.' is taken only there, and
            // overwrites the first even in insert mode.
            if (static_cast<int>(dot) + 1 != curPos_) return false;
            replaceDot = true;
          }
        }
        return true;
      }
      default:
        return true;
    }
  }

  void Act(EditKey code, char ch, bool replaceDot) {
    switch (code) {
      case KeyChar:
      case KeyDigit:
      case KeySpace:
        edited_ = true;
        // On the last position the character is replaced and the cursor stays, in insert mode too.
        if (curPos_ == maxLen_) {
          At(maxLen_) = ch;
        } else {
          if (insert_ && !replaceDot) {
            // Dropping the last character first keeps the length at maxLen. With maxLen 5, X typed
            // at position 2 of "ABCDE" gives "AXBCD".
            s_.pop_back();
            s_.insert(s_.begin() + (curPos_ - 1), ch);
          } else {
            At(curPos_) = ch;
          }
          // The cursor is in the window's last cell, so the window moves along: width 3, scroll 0,
          // position 3 become scroll 1, position 4, again the third cell.
          if (width_ + scroll_ == curPos_) ++scroll_;
          ++curPos_;
        }
        Redraw();
        break;
      case KeyBackspace:
        if (curPos_ == 1) return ShortBeep();
        --curPos_;
        edited_ = true;
        DeleteAtCursor();
        if (curPos_ <= scroll_) --scroll_;
        Redraw();
        break;
      case KeyDel:
        // On a pad there is nothing to delete, so the key does not count as an edit.
        if (At(curPos_) != pad_) edited_ = true;
        DeleteAtCursor();
        Redraw();
        break;
      case KeyLeft:
        if (curPos_ == 1) return ShortBeep();
        --curPos_;
        // The first cell shows position scroll_ + 1, so a cursor at scroll_ or below has left the
        // window on the left.
        if (curPos_ <= scroll_) {
          --scroll_;
          Redraw();
        }
        break;
      case KeyRight:
        // Stops at the first pad, so that no pads are left between typed characters.
        if (At(curPos_) == pad_ || curPos_ == maxLen_) return ShortBeep();
        ++curPos_;
        if (width_ + scroll_ < curPos_) {
          ++scroll_;
          Redraw();
        }
        break;
      case KeyHome:
        if (curPos_ == 1) ShortBeep();
        curPos_ = 1;
        scroll_ = 0;
        Redraw();
        break;
      case KeyEnd: {
        std::size_t pad = s_.find(pad_);
        // The place after the text, or the last character when the field is full.
        int target = pad == std::string::npos ? maxLen_ : static_cast<int>(pad) + 1;
        if (curPos_ == target) ShortBeep();
        curPos_ = target;
        if (curPos_ > width_) scroll_ = curPos_ - width_;
        Redraw();
        break;
      }
      case KeyIns:
        insert_ = !insert_;
        break;
      // Enter and Esc end the loop in Run; the others are ignored without a beep.
      case KeyEnter: case KeyEsc: case KeyTab: case KeyUp: case KeyDown:
      case KeyPgUp: case KeyPgDn: case KeyRefused: case KeyNone:
        break;
      default:  // function keys and Shift+Tab
        ShortBeep();
        break;
    }
  }

  void DeleteAtCursor() {
    s_.erase(s_.begin() + (curPos_ - 1));
    s_.push_back(pad_);
  }

  void ShortBeep() { Beep(screen_, kBeepFrequency, kShortBeep); }

  // Cells of the window past maxLen show blanks.
  void Redraw() {
    for (int i = 1; i <= width_; ++i) {
      int pos = scroll_ + i;
      auto c = static_cast<std::uint8_t>(pos <= maxLen_ ? At(pos) : ' ');
      PutCharAt(screen_, x_ + i - 1, y_, c, 15, 0);
    }
  }

  void PlaceCursor() {
    // For x 33, position 5 and scroll 2 this is column 35, the third cell. Columns past the right
    // edge carry over to the next row.
    int column = x_ - 1 + curPos_ - scroll_;
    int row = y_;
    while (column > kScreenColumns) {
      column -= kScreenColumns;
      ++row;
    }
    screen_.video.SetCursor(column, row);
  }

  Screen& screen_;
  std::string& s_;
  int width_;
  int maxLen_;
  int x_, y_;
  char mode_;
  char pad_;
  int curPos_ = 1;
  int scroll_ = 0;
  bool insert_ = true;
  bool edited_ = false;
};

// Digit k (1..6) of MM/DD/YY and its place in the text.
constexpr int kDateDigitOffset[6] = {0, 1, 3, 4, 6, 7};

// Tests one digit against the digit before it, not the whole date: in "12/31/24" the second day
// digit may be 0 or 1, as d[3] is '3'. d needs its 8 characters, which EditDate makes sure of.
bool DateDigitFits(const std::string& d, int k, char digit) {
  switch (k) {
    case 1: return digit <= '1';
    case 2: return d[0] == '0' || digit <= '2';
    case 3: return digit <= '3';
    case 4: return d[3] < '3' || digit <= '1';
    default: return true;
  }
}

}  // namespace

bool EditField(EditorContext& ctx, std::string& s, int width, int maxLen, int x, int y,
               char mode, std::uint8_t pad) {
  return Field(ctx, s, width, maxLen, x, y, mode, pad).Run();
}

bool EditDate(EditorContext& ctx, std::string& stored, int x, int y) {
  Screen& screen = ctx.screen;
  // A short text gets its missing places, so every digit can be typed; they reach
  // the caller only with a digit.
  std::string d = stored;
  while (d.size() < 8) d += (d.size() == 2 || d.size() == 5) ? '/' : '0';
  // The filling above turns "1" into "10/00/00" and an empty text into "00/00/00".
  bool edited = false;
  ShowCursor(screen);
  screen.video.SetCursor(x, y);
  WriteColour(screen, 0, 15, false, d);
  int k = 1;
  for (;;) {
    screen.video.SetCursor(x + kDateDigitOffset[k - 1], y);
    std::uint8_t b = screen.ReadKeyByte();
    // A zero byte announces an extended key; its second byte must be read here, or it would pass
    // for a typed character.
    if (b == 0) {
      switch (screen.ReadKeyByte()) {
        case scan::Left: if (k > 1) --k; break;
        case scan::Right: if (k < 6) ++k; break;
        case scan::Home: k = 1; break;
        case scan::End: k = 6; break;
        default: break;
      }
      continue;
    }
    if (b == 0x0D || b == 0x1B) break;
    if (b < '0' || b > '9') continue;
    if (DateDigitFits(d, k, static_cast<char>(b))) {
      d[kDateDigitOffset[k - 1]] = static_cast<char>(b);
      edited = true;
    } else
      Beep(screen, kBeepFrequency, kDateDigitBeep);
    screen.video.SetCursor(x, y);
    WriteColour(screen, 0, 15, false, d);
    // The cursor steps on after a refused digit as well, and stays on the sixth once there.
    if (k < 6) ++k;
  }
  HideCursor(screen);
  // Typing the digit already there counts as an edit too.
  if (edited) stored = d;
  return edited;
}

}  // namespace vext
