#include "tool/help.h"

#include <cstdint>
#include <span>

#include "core/screen.h"
#include "core/strings.h"

namespace vext {

namespace {

// A page is a run of pieces; a Break piece ends its line. Coded pieces obey the '#'
// colour codes, literal ones show every character in their one colour.
struct HelpPiece {
  enum Kind : std::uint8_t { Coded, Literal, Break } kind;
  std::uint8_t colour;
  std::string_view text;
};

constexpr HelpPiece C(std::string_view text) { return {HelpPiece::Coded, 7, text}; }
constexpr HelpPiece L(std::uint8_t colour, std::string_view text) {
  return {HelpPiece::Literal, colour, text};
}
constexpr HelpPiece NL{HelpPiece::Break, 0, {}};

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

constexpr HelpPiece kLetterBPage[] = {
    C("#9Debit User"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] B"), L(7, " ##"), NL,
    NL,
    NL,
    C("Where "), L(15, "## "), C("represents the amount to debit #15username#7's account#8..."), NL,
    NL,
};

constexpr HelpPiece kLetterCPage[] = {
    C("#9Conditional Upgrade"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] C"), L(7, " ## "), C("Citystr "), NL,
    NL,
    NL,
    C("Parameters #8- "), NL,
    L(15, "      ##"), C("#8: #7represents the optional amount to credit #15username#7's account#8..."), NL,
    C(" #15CityStr#8: #7optional param to replace City/State info#8..."), NL,
    NL,
    C("For more info on this subject, try #15LEVELS#8."), NL,
    NL,
};

constexpr HelpPiece kLetterDPage[] = {
    C("#9Delete User"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] D"), NL,
    NL,
    NL,
    C("Simply deletes #15UserName#8.  #7User info is not purged from USERS.DAT#8..."), NL,
    NL,
};

constexpr HelpPiece kLetterFPage[] = {
    C("#9Replace User Defined String"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] F"), L(7, " # "), C("#15\"#7Option1#15\""), NL,
    NL,
    NL,
    C("Parameters #8- "), NL,
    L(15, "       #"), C("#8: #7represents which string #8[#71#8-#73#8]..."), NL,
    C("#15 Option1#8: #7string to replace with#8..."), NL,
    NL,
};

constexpr HelpPiece kLetterNPage[] = {
    C("#9Replace Sysop Note"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] N"), C(" #15\"#7Option1#15\""), NL,
    NL,
    NL,
    C("Where #15Option #7is the string to replace the note with#8..."), NL,
    NL,
};

constexpr HelpPiece kLetterPPage[] = {
    C("#9Process Text Files"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] P #7Filename1 Filename2"), NL,
    NL,
    NL,
    C("Parameters #8- "), NL,
    C("#15 Filename1#8: #7full path of input text file#8..."), NL,
    C("#15 Filename1#8: #7full path of output text file#8..."), NL,
    NL,
    C("The input text file will be transversed through, replacing corresponding info"), NL,
    C("to each MCI code#8.  #7Useful for stat screen ansis, menus, etc#8."), NL,
    NL,
};

// "#1/" is taken as colour 10 and swallows the slash: the title reads CityState.
constexpr HelpPiece kLetterSPage[] = {
    C("#9Replace City#1/#9State Info"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] S"), C(" #15\"#7Option1#15\""), NL,
    NL,
    NL,
    C("Where #15Option #7is the string to replace the city/state info with#8..."), NL,
    NL,
};

constexpr HelpPiece kLetterVPage[] = {
    C("#9Validate User"), NL,
    NL,
    NL,
    NL,
    C("Where #15ValChar #7"), C("represents the subscription letter to validate #15UserName#7 to#8..."), NL,
    NL,
    NL,
};

constexpr HelpPiece kLetterWPage[] = {
    C("#9Write Short Message"), NL,
    NL,
    NL,
    NL,
    C("Writes a RG short message (seen during login) to #15Username#7, where"), NL,
    C("Where #15Option #7is the string for the message#8..."), NL,
    NL,
    NL,
};

struct HelpPage {
  std::string_view subject;
  std::span<const HelpPiece> pieces;
};

// Whole-word subjects, compared in this order before the first letter decides.
constexpr HelpPage kSubjectPages[] = {
    {"CMDINFO", kCmdInfoPage},   {"CMDLETTER", kCmdLetterPage}, {"NONVERBOSE", kNonVerbosePage},
    {"LEVELS", kLevelsPage},     {"MCI", kMciPage},
};
constexpr HelpPage kLetterPages[] = {
    {"B", kLetterBPage}, {"C", kLetterCPage}, {"D", kLetterDPage},
    {"F", kLetterFPage}, {"N", kLetterNPage}, {"P", kLetterPPage},
    {"S", kLetterSPage}, {"V", kLetterVPage}, {"W", kLetterWPage},
};
constexpr HelpPage kGeneral{"GENERAL", kGeneralPage};

const HelpPage& ChoosePage(const std::vector<std::string>& words) {
  if (words.size() != 2) return kGeneral;
  const std::string subject = UpperCase(words[1]);
  for (const HelpPage& page : kSubjectPages)
    if (subject == page.subject) return page;
  if (!subject.empty())
    for (const HelpPage& page : kLetterPages)
      if (subject[0] == page.subject[0]) return page;
  return kGeneral;
}

}  // namespace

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
