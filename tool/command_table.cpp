// The rows of the method chars and the help pages of their letters. A command that
// has no page of its own (R, M, T) shows the general page.
#include "tool/command_table.h"

#include "tool/commands/commands.h"
#include "tool/process_text.h"

namespace vext {

namespace {

using namespace help_pieces;

// In a C piece a # with digits sets a colour, so a # meant to be seen goes into an L piece, which
// takes its colour as a number. The ## here is option 1, the amount handed to DebitUser.
constexpr HelpPiece kLetterBPage[] = {
    C("#9Debit User"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] B"), L(7, " ##"), NL,
    NL,
    NL,
    C("Where "), L(15, "## "), C("represents the amount to debit #15username#7's account#8..."), NL,
    NL,
};

// Citystr is option 2. ConditionalLevelCheck looks at it only once the level is met, and an empty
// text leaves the city/state as it was.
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

// Nothing is purged because DeleteUser only sets a flag in the user's record and marks his index
// entries.
constexpr HelpPiece kLetterDPage[] = {
    C("#9Delete User"), NL,
    NL,
    C("command line#8:  #15VEXTRIL [#7username#15] D"), NL,
    NL,
    NL,
    C("Simply deletes #15UserName#8.  #7User info is not purged from USERS.DAT#8..."), NL,
    NL,
};

// The # is option 1 of the run and the page's Option1 is option 2, so the two numberings differ by
// one.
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

// Only the first character of the option counts: ApplyProfile upper-cases it, so b and Bx both
// pick profile B, and an empty text or a character outside A to Z raises kInvalidParameters.
constexpr HelpPiece kLetterVPage[] = {
    C("#9Validate User"), NL,
    NL,
    NL,
    NL,
    C("Where #15ValChar #7"), C("represents the subscription letter to validate #15UserName#7 to#8..."), NL,
    NL,
    NL,
};

// WriteShortMessage fetches the message from option 1 itself, so the W row passes it nothing but
// the context.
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

// These name the values of changesUser in the rows. A command that can reach WriteCurrentUser
// needs kChangesUser, even if it writes only sometimes, as C does; otherwise its read and write
// would not be covered by the record's lock.
constexpr bool kChangesUser = true, kReadsUser = false;

// The rows keep the addresses of these pages, so they must have static storage, as they do at
// namespace scope.
constexpr HelpPage kHelpB{"B", kLetterBPage}, kHelpC{"C", kLetterCPage}, kHelpD{"D", kLetterDPage},
    kHelpF{"F", kLetterFPage}, kHelpN{"N", kLetterNPage}, kHelpP{"P", kLetterPPage},
    kHelpS{"S", kLetterSPage}, kHelpV{"V", kLetterVPage}, kHelpW{"W", kLetterWPage};

// Option k reads as ctx.OptionText(k) or ctx.OptionNumber(k); a position that holds the
// other kind reads as the empty text or 0.
constexpr Command kCommands[] = {
    {'B', [](RunContext& ctx) { DebitUser(ctx, ctx.OptionNumber(1)); }, kChangesUser, &kHelpB},
    {'C', [](RunContext& ctx) { ConditionalLevelCheck(ctx); }, kChangesUser, &kHelpC},
    {'D', [](RunContext& ctx) { DeleteUser(ctx); }, kChangesUser, &kHelpD},
    // A number past 255 must not wrap into 1..3.
    {'F',
     [](RunContext& ctx) {
       // A text in position 1 reads as 0. Anything outside 1 to 3 is passed on as 0, which
       // ReplaceUserDefinedString rejects before it touches the record. With the bare cast, 257
       // would become 1 and overwrite the first string.
       const std::int32_t n = ctx.OptionNumber(1);
       ReplaceUserDefinedString(ctx, n >= 1 && n <= 3 ? static_cast<std::uint8_t>(n) : 0,
                                ctx.OptionText(2));
     },
     kChangesUser, &kHelpF},
    {'M', [](RunContext&) {}, kReadsUser, &kGeneralHelpPage},
    {'N', [](RunContext& ctx) { ReplaceSysOpNote(ctx, ctx.OptionText(1)); }, kChangesUser,
     &kHelpN},
    {'P', [](RunContext& ctx) { ProcessTextFile(ctx, ctx.OptionText(1), ctx.OptionText(2)); },
     kReadsUser, &kHelpP},
    {'R', [](RunContext& ctx) { CreditUser(ctx, ctx.OptionNumber(1)); }, kChangesUser,
     &kGeneralHelpPage},
    {'S', [](RunContext& ctx) { ReplaceCityState(ctx, ctx.OptionText(1)); }, kChangesUser,
     &kHelpS},
    {'T', [](RunContext&) {}, kReadsUser, &kGeneralHelpPage},
    {'V', [](RunContext& ctx) { ValidateUser(ctx, ctx.OptionText(1)); }, kChangesUser, &kHelpV},
    {'W', [](RunContext& ctx) { WriteShortMessage(ctx); }, kChangesUser, &kHelpW},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run.
std::span<const Command> Commands() { return kCommands; }

// The match is exact, so a lower-case b finds no row and the caller must upper-case first. Were a
// char listed twice, the first row would win.
const Command* FindCommand(char methodChar) {
  for (const Command& command : kCommands)
    if (command.methodChar == methodChar) return &command;
  // Dispatch answers nullptr with a message and a normal end of the run.
  return nullptr;
}

}  // namespace vext
