/*
 * Turns a byte stream into an array of character and attribute pairs, one state machine step per
 * byte. Feed hands bytes to Byte, which prints through Put, moves the cursor, or collects an
 * escape sequence for Sequence to carry out as a cursor move, an erase or a colour change. They
 * share the cursor, the current colours and top_, the row of cells_ where the 25-row screen
 * begins. LineFeed adds a row and raises top_ together, so cells_ ends with the screen's last row.
 * Show copies a window of 25 rows out at any stage.
 */
#include "core/ansi_screen.h"

#include <algorithm>
#include <cstring>

namespace vext {

namespace {

// ANSI colour numbers (red = 1) to the PC's (blue = 1).
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::uint8_t kCtrlZ = 0x1A, kEsc = 0x1B;

}  // namespace

// A limit below 25 is raised to 25, since the screen itself must exist before anything scrolls.
// The cells start as blanks in light grey on black (0x07), not as zero bytes.
AnsiScreen::AnsiScreen(int maxRows) : maxRows_(std::max(maxRows, kRows)) {
  cells_.resize(kRows * kRowBytes);
  for (std::size_t i = 0; i < cells_.size(); i += 2) {
    cells_[i] = ' ';
    cells_[i + 1] = 0x07;
  }
}

std::uint8_t AnsiScreen::Attribute() const {
  int fg = fg_, bg = bg_;
  // The swap comes before bold so that the bright bit lands on the colour finally drawn in front:
  // 7 on 0 with reverse and bold gives 0x78.
  if (reverse_) std::swap(fg, bg);
  if (bold_) fg |= 8;
  return static_cast<std::uint8_t>(fg | bg << 4 | (blink_ ? 0x80 : 0));
}

void AnsiScreen::Put(std::uint8_t ch) {
  const std::size_t at = Offset(x_ + 1, top_ + y_ + 1);
  cells_[at] = ch;
  cells_[at + 1] = Attribute();
  if (++x_ == kColumns) {
    x_ = 0;
    LineFeed();
  }
}

void AnsiScreen::LineFeed() {
  if (y_ < kRows - 1) {
    ++y_;
    return;
  }
  // At the limit the row is not added and the cursor stays on the last row. Feed sees ended_
  // before its next byte.
  if (Rows() >= maxRows_) {
    cut_ = true;
    ended_ = true;
    return;
  }
  // The row that scrolls in is blanked in the current colours, as the BIOS scroll
  // that ANSI.SYS calls fills it.
  const std::uint8_t attr = Attribute();
  for (int x = 0; x < kColumns; ++x) {
    cells_.push_back(' ');
    cells_.push_back(attr);
  }
  ++top_;
}

void AnsiScreen::Erase(int fromRow, int fromX, int toRow, int toX) {
  const std::uint8_t attr = Attribute();
  const int first = fromRow * kColumns + fromX, last = toRow * kColumns + toX;
  for (int i = first; i <= last; ++i) {
    const std::size_t at = Offset(i % kColumns + 1, top_ + i / kColumns + 1);
    cells_[at] = ' ';
    cells_[at + 1] = attr;
  }
}

// A zero counts as left out, so ESC[0A moves up one row just as ESC[A does.
int AnsiScreen::Param(int i, int fallback) const {
  if (i >= paramCount_ || i >= kMaxParams || params_[i] == 0) return fallback;
  return params_[i];
}

void AnsiScreen::Colours() {
  // At least one parameter is read, so a bare ESC[m finds the zero in params_[0] and resets the
  // colours.
  const int count = std::min(std::max(paramCount_, 1), kMaxParams);
  for (int i = 0; i < count; ++i) {
    const int p = params_[i];
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p >= 30 && p <= 37) {
      fg_ = kPcColour[p - 30];
    } else if (p >= 40 && p <= 47) {
      bg_ = kPcColour[p - 40];
    }
  }
}

void AnsiScreen::Sequence(std::uint8_t final) {
  const int n = Param(0, 1);
  switch (final) {
    case 'A': y_ = std::max(0, y_ - n); break;
    case 'B': y_ = std::min(kRows - 1, y_ + n); break;
    case 'C': x_ = std::min(kColumns - 1, x_ + n); break;
    case 'D': x_ = std::max(0, x_ - n); break;
    case 'H':
    case 'f':
      y_ = std::min(Param(0, 1), kRows) - 1;
      x_ = std::min(Param(1, 1), kColumns) - 1;
      break;
    case 'J':
      switch (Param(0, 0)) {
        case 0: Erase(y_, x_, kRows - 1, kColumns - 1); break;
        case 1: Erase(0, 0, y_, x_); break;
        case 2:
          // ANSI.SYS homes the cursor after clearing the screen.
          Erase(0, 0, kRows - 1, kColumns - 1);
          x_ = y_ = 0;
          break;
        default: break;
      }
      break;
    case 'K':
      switch (Param(0, 0)) {
        case 0: Erase(y_, x_, y_, kColumns - 1); break;
        case 1: Erase(y_, 0, y_, x_); break;
        case 2: Erase(y_, 0, y_, kColumns - 1); break;
        default: break;
      }
      break;
    case 'm': Colours(); break;
    case 's':
      savedX_ = x_;
      savedY_ = y_;
      break;
    case 'u':
      x_ = savedX_;
      y_ = savedY_;
      break;
    default: break;  // modes, reports and the rest: nothing on the screen
  }
}

void AnsiScreen::Byte(std::uint8_t c) {
  switch (state_) {
    case State::Text:
      switch (c) {
        case kCtrlZ: ended_ = true; return;
        case kEsc: state_ = State::Escape; return;
        case '\r': x_ = 0; return;
        case '\n': LineFeed(); return;
        case '\b': x_ = std::max(0, x_ - 1); return;
        case '\t': x_ = std::min(kColumns - 1, (x_ / 8 + 1) * 8); return;
        case 0:     // padding
        case '\a':  // a beep, not a glyph
          return;
        default: Put(c); return;
      }
    case State::Escape:
      if (c == '[') {
        state_ = State::Csi;
        paramCount_ = 0;
        std::fill(std::begin(params_), std::end(params_), 0);
        return;
      }
      // An escape that begins no sequence is shown as its glyph.
      state_ = State::Text;
      Put(kEsc);
      // Put may have wrapped at the row limit and ended the text. The state is already Text, so
      // this call cannot recurse again from here.
      if (!ended_) Byte(c);
      return;
    case State::Csi:
    case State::Ignore:
      if (c >= 0x40 && c <= 0x7E) {
        const bool act = state_ == State::Csi;
        state_ = State::Text;
        if (act) Sequence(c);
        return;
      }
      if (state_ == State::Csi && c >= '0' && c <= '9') {
        if (paramCount_ == 0) paramCount_ = 1;
        // Digits beyond the sixteenth parameter are dropped. For ESC[;5H the semicolon makes the
        // count 2, so 5 goes to params_[1] and the row falls back to 1.
        if (paramCount_ <= kMaxParams) {
          int& p = params_[paramCount_ - 1];
          p = std::min(p * 10 + (c - '0'), kMaxParamValue);
        }
        return;
      }
      if (state_ == State::Csi && c == ';') {
        if (paramCount_ == 0) paramCount_ = 1;
        if (paramCount_ <= kMaxParams) ++paramCount_;
        return;
      }
      if (c >= 0x20 && c <= 0x3F) {
        // Private markers and intermediates: a sequence this screen does not take.
        state_ = State::Ignore;
        return;
      }
      // Any other byte breaks the sequence off and is taken as text.
      state_ = State::Text;
      Byte(c);
      return;
  }
}

bool AnsiScreen::Feed(std::string_view bytes) {
  for (char ch : bytes) {
    if (ended_) return false;
    Byte(static_cast<std::uint8_t>(ch));
  }
  return !ended_;
}

void AnsiScreen::Show(VideoMemory& video, int top) const {
  // The highest start is top_ + 1, the live screen, so the copy never runs past the end of cells_.
  top = std::clamp(top, 1, Rows() - kRows + 1);
  std::memcpy(video.Bytes(), cells_.data() + Offset(1, top), kRows * kRowBytes);
}

}  // namespace vext
