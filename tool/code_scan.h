// The code syntax: '&' opens a code, and the next two bytes that are not '&' are its
// letters. An '&' while a code is pending drops what the code held so far (its '&',
// and its first letter if it had one) and opens a new one; a code still pending at
// the end of the text is dropped. The scan is resumable, so a text may come in
// pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vext {

inline unsigned char UpperCodeLetter(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

struct CodeScan {
  enum class State : std::uint8_t { Plain, AfterAmpersand, AfterFirst };
  State state = State::Plain;
  unsigned char first = 0;  // as written, not yet upper-cased

  bool Pending() const { return state != State::Plain; }

  // Walks bytes (at is the offset of its first byte, as the handler counts them) and
  // calls, on handler:
  //   Plain(c)            a byte written as it stands;
  //   Open(at)            an '&' that opens a code;
  //   Dropped(at, held)   an '&' while a code was pending: what that code held (its
  //                       '&', or its '&' and first letter: held is 1 or 2) is
  //                       dropped, and this '&' opens the next one;
  //   Code(a, b, at)      a complete code, its letters as written; at is its last byte.
  template <typename Handler>
  void Walk(std::string_view bytes, std::uint64_t at, Handler& handler) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      switch (state) {
        case State::Plain:
          if (c == '&') {
            state = State::AfterAmpersand;
            handler.Open(at + i);
          } else {
            handler.Plain(bytes[i]);
          }
          break;
        case State::AfterAmpersand:
          if (c == '&') {
            handler.Dropped(at + i, 1);
          } else {
            first = c;
            state = State::AfterFirst;
          }
          break;
        case State::AfterFirst:
          if (c == '&') {
            state = State::AfterAmpersand;
            handler.Dropped(at + i, 2);
          } else {
            state = State::Plain;
            handler.Code(first, c, at + i);
          }
          break;
      }
    }
  }
};

}  // namespace vext
