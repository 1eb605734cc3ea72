// A help page as the tool shows it: a run of pieces, each a line break or a text in
// the '#' colour codes or in one fixed colour. The pages are constant tables.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vext {

struct HelpPiece {
  enum Kind : std::uint8_t { Coded, Literal, Break } kind;
  std::uint8_t colour;
  std::string_view text;
};

struct HelpPage {
  std::string_view subject;  // what HelpSubject names it by
  std::span<const HelpPiece> pieces;
};

// The shorthands the page tables are written in.
namespace help_pieces {
// Coded pieces obey the '#' colour codes and start in light grey.
constexpr HelpPiece C(std::string_view text) { return {HelpPiece::Coded, 7, text}; }
// Literal pieces show every character, '#' included, in their one colour.
constexpr HelpPiece L(std::uint8_t colour, std::string_view text) {
  return {HelpPiece::Literal, colour, text};
}
// Ends its line.
constexpr HelpPiece NL{HelpPiece::Break, 0, {}};
}  // namespace help_pieces

// The general page: the command-line syntax and the subjects.
extern const HelpPage kGeneralHelpPage;

}  // namespace vext
