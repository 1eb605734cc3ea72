/*
 * Picks one help page from the command-line words and writes it to the console piece by piece.
 * ShowHelp and HelpSubject both go through ChoosePage, so the name reported and the page shown
 * cannot differ. The general and subject pages are constant tables here, while a command's page is
 * reached through its entry in the command table.
 */
#include "tool/help.h"

#include <cstdint>
#include <span>

#include "core/screen.h"
#include "core/strings.h"
#include "tool/command_table.h"

namespace vext {

namespace {

using namespace help_pieces;

// The general page ends without a line break: the program ends after its last piece.
constexpr HelpPiece kGeneralPage[] = {
    C("Vextril command line#8:"), NL,
    C("    #15VEXTRIL [#7username#15] "),
    C("Cmdletter Option1 #15\"#7Option 2#15\" #7NONVERBOSE#8..."), NL,
    C("    #15VEXTRIL HELP #7subject "), NL,
    NL,
    C("Commandline options will vary according to which Cmdletter is used#8.  #7Options in"), NL,
    C("quotation marks \" \" are considered to be a single string#8."), NL,
    NL,
    NL,
    C("For more info#8, #7try these subjects#8:"), NL,
    NL,
    C("#15CMDINFO  #7cmdletter  #15LEVELS  MCI  NONVERBOSE "),
};

// The left piece of a two-column row carries the padding for the right one. Count visible
// characters when changing it, as the colour codes take no column: 7 for the letter part and 31
// for the padded text put the right column after 38.
constexpr HelpPiece kCmdInfoPage[] = {
    C("Cmdletters#8:"), NL,
    C("#15    B#8: #9Debit User                     "), C("#15  R#8: #9Credit User"), NL,
    C("#15    C#8: #9Conditional Upgrade            "), C("#15  S#8: #9Replace City/State Info"), NL,
    C("#15    D#8: #9Delete User                    "), C("#15  T#8: #9Convert Credits"), NL,
    C("#15    F#8: #9Replace User Defined String    "), C("#15  V#8: #9Validate User"), NL,
    C("#15    N#8: #9Replace Sysop Note             "), C("#15  W#8: #9Write Short Msg"), NL,
    C("#15    P#8: #9Process Text File              "), NL,
    NL,
    C("For help on any Cmdletter#8, #7type#8:  #15VEXTRIL HELP #7Cmdletter #8..."), NL,
    NL,
};

// Answers a user who types the placeholder word itself.
constexpr HelpPiece kCmdLetterPage[] = {
    C("Type the actual letter, instead of 'cmdletter', such as#8:"), NL,
    NL,
    C("#15VEXTRIL HELP F"), NL,
    NL,
    NL,
    C("For a listing of different cmdletters, try#8:"), NL,
    NL,
    C("#15VEXTRIL HELP CMDINFO"), NL,
    NL,
    NL,
};

constexpr HelpPiece kNonVerbosePage[] = {
    C("#9Non-verbose Mode"), NL,
    NL,
    C("Adding #15NONVERBOSE #7to the end of any Vextril commandline will show extended"), NL,
    C("process infomation, used for trouble-shooting#8.  #7Must be the last parameter"), NL,
    C("for it to recognize the #15NONVERBOSE #7oparator#8..."), NL,
    NL,
    NL,
};

constexpr HelpPiece kLevelsPage[] = {
    C("#9Conditional Levels"), NL,
    NL,
    C("Vextril allows you to define 'minimum standard' levels, which, if the user"), NL,
    C("meets those minimum requirements, will upgrade that user to a different"), NL,
    C("subscription, as configured inside RG#8."), NL,
    NL,
    C("Also, you have the option of producing text (ansi) screens depending upon"), NL,
    C("the outcome of the Level check#8.  #7For more info, see#8:"), NL,
    NL,
    C("#15VEXTRIL HELP C"), NL,
    NL,
    NL,
};

// A colour holds until the next code, so #7 follows a #8 full stop where the text goes on in the
// same piece. At the end of a piece it can be left out, because the next one starts in light grey
// again.
constexpr HelpPiece kMciPage[] = {
    C("#9MCIs"), NL,
    NL,
    C("Vextril has a revolutionary new feature for RG that allows you to define"), NL,
    C("your own MCI codes#8.  #7Each code can represent any of over 500 different"), NL,
    C("data items, be it user info, main RG info, validation setup, sysop macros,"), NL,
    C("any RG string, you name it#8.  #7And any of these data items can also contain"), NL,
    C("other MCIs that you define#8.  "), NL,
    NL,
    NL,
};

// Whole-word subjects, compared in this order before the first letter decides.
constexpr HelpPage kSubjectPages[] = {
    {"CMDINFO", kCmdInfoPage},   {"CMDLETTER", kCmdLetterPage}, {"NONVERBOSE", kNonVerbosePage},
    {"LEVELS", kLevelsPage},     {"MCI", kMciPage},
};

}  // namespace

// Defined outside the unnamed namespace because the header declares it for other files too.
extern const HelpPage kGeneralHelpPage{"GENERAL", kGeneralPage};

namespace {

// The subject is the second of exactly two words; a lone HELP or a longer line gets the general
// page. For example, "levels" matches LEVELS after upper-casing, while "foo" matches no subject
// and is looked up as command F.
const HelpPage& ChoosePage(const std::vector<std::string>& words) {
  if (words.size() != 2) return kGeneralHelpPage;
  const std::string subject = UpperCase(words[1]);
  // Whole words must come first: CMDINFO and CMDLETTER would otherwise be taken for command C, and
  // NONVERBOSE for N.
  for (const HelpPage& page : kSubjectPages)
    if (subject == page.subject) return page;
  // Otherwise the first character chooses the command's page, whatever follows it.
  if (!subject.empty())
    if (const Command* command = FindCommand(subject[0])) return *command->help;
  // Reached for an empty subject or a first character that is no command.
  return kGeneralHelpPage;
}

}  // namespace

// The view points into the constant pages, not into words, so it stays valid after words is gone.
std::string_view HelpSubject(const std::vector<std::string>& words) {
  return ChoosePage(words).subject;
}

void ShowHelp(RunContext& ctx) {
  Console& out = ctx.console;
  for (const HelpPiece& piece : ChoosePage(ctx.words).pieces) {
    switch (piece.kind) {
      case HelpPiece::Coded: WriteCoded(out, piece.text); break;
      case HelpPiece::Literal: WriteColour(out, 0, piece.colour, false, piece.text); break;
      case HelpPiece::Break: out.EndLine(); break;
    }
  }
}

}  // namespace vext
