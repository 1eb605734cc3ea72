/*
 * Checks which help page a command line selects and what the console holds once that page is
 * printed. The choice tests call HelpSubject directly and compare page names. The page tests run
 * the whole tool on a capturing console, so they see the banner, the text and the colours as a run
 * produces them. PageRows cuts the banner off such a run, and ExpectRows compares what remains
 * cell by cell. Each run gets a console of its own, so no rows carry over between pages.
 */
#include "tool/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "tool/command_table.h"
#include "tool/vextril.h"

namespace vext {
namespace {

struct ChoiceCase {
  std::vector<std::string> words;
  // A view is enough here because the cases point it at string literals, which live as long as the
  // program.
  std::string_view page;
};

TEST(HelpChoice, WordsChooseThePage) {
  // A full subject name wins in either case; otherwise the first letter decides, so BOGUS gives B
  // and CMDINF gives C. A letter without a page, such as L or the M of MC, falls back to GENERAL,
  // and so does a third word, even when the second names a page.
  const ChoiceCase cases[] = {
      {{}, "GENERAL"},
      {{"HELP"}, "GENERAL"},
      {{"?"}, "GENERAL"},
      {{"HELP", "B", "C"}, "GENERAL"},
      {{"HELP", "B", "NONVERBOSE"}, "GENERAL"},
      {{"help", "cmdinfo"}, "CMDINFO"},
      {{"Help", "CmdLetter"}, "CMDLETTER"},
      {{"HELP", "nonverbose"}, "NONVERBOSE"},
      {{"?", "levels"}, "LEVELS"},
      {{"HELP", "MCI"}, "MCI"},
      {{"HELP", "BOGUS"}, "B"},
      {{"HELP", "CMDINF"}, "C"},
      {{"HELP", "d"}, "D"},
      {{"HELP", "F"}, "F"},
      {{"HELP", "n"}, "N"},
      {{"HELP", "Process"}, "P"},
      {{"HELP", "s"}, "S"},
      {{"HELP", "v"}, "V"},
      {{"HELP", "W"}, "W"},
      {{"HELP", "L"}, "GENERAL"},
      {{"HELP", "M"}, "GENERAL"},
      {{"HELP", "MC"}, "GENERAL"},
      {{"HELP", "R"}, "GENERAL"},
      {{"HELP", "T"}, "GENERAL"},
      {{"HELP", "\x84"}, "GENERAL"},
  };
  for (const ChoiceCase& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    EXPECT_EQ(HelpSubject(c.words), c.page) << shown;
  }
}

// Every method char has a page, and HELP with the letter shows it.
TEST(HelpChoice, EveryCommandLetterHasItsPage) {
  for (const Command& command : Commands()) {
    SCOPED_TRACE(command.methodChar);
    // The assertion has to stop the test here, since the next checks dereference the pointer.
    ASSERT_NE(command.help, nullptr);
    EXPECT_FALSE(command.help->pieces.empty());
    EXPECT_EQ(HelpSubject({"HELP", std::string(1, command.methodChar)}), command.help->subject);
  }
}

// A page as its rows below the banner: the text and one hex digit per cell for its
// foreground colour (the background is black throughout).
struct ExpectedRow {
  std::string text;
  std::string colours;
};

std::vector<std::vector<ConsoleCell>> PageRows(const std::vector<std::string>& words) {
  Console console = Console::Capturing();
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  EXPECT_EQ(RunVextril(words, console), 0);
  const auto& rows = console.Rows();
  // Eleven rows belong to the banner. The min keeps the start within the captured rows, so a
  // shorter output gives an empty result.
  return {rows.begin() + std::min<std::size_t>(11, rows.size()), rows.end()};
}

void ExpectRows(const std::vector<std::vector<ConsoleCell>>& rows,
                const std::vector<ExpectedRow>& expected) {
  // Both vectors are indexed with the same i below, so a difference in size must end the
  // comparison first.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string text, colours;
    for (const ConsoleCell& c : rows[i]) {
      text += static_cast<char>(c.ch);
      // The low four bits of the attribute pick the digit: 0x0F gives 'F', 0x07 gives '7'.
      colours += "0123456789ABCDEF"[c.attr & 0x0F];
      EXPECT_EQ(c.attr & 0xF0, 0) << "row " << i;
    }
    EXPECT_EQ(text, expected[i].text) << "row " << i;
    EXPECT_EQ(colours, expected[i].colours) << "row " << i << ": " << text;
  }
}

TEST(HelpPages, GeneralPageCellByCellWithoutFinalLineBreak) {
  Console console = Console::Capturing();
  ASSERT_EQ(RunVextril({}, console), 0);
  // The last row is left open: the text ends without a line break.
  EXPECT_EQ(console.Text().back(), ' ');

  // In the row about commandline options, the full stop and the two spaces after it are the three
  // cells in colour 8: 66 + 3 + 10 makes its 79 cells.
  ExpectRows(PageRows({}),
             {
                 {"Vextril command line:", "777777777777777777778"},
                 {"    VEXTRIL [username] Cmdletter Option1 \"Option 2\" NONVERBOSE...",
                  "7777FFFFFFFFF77777777FF777777777777777777F77777777FF7777777777888"},
                 {"    VEXTRIL HELP subject ", "7777FFFFFFFFFFFFF77777777"},
                 {"", ""},
                 {"Commandline options will vary according to which Cmdletter is used.  Options in",
                  std::string(66, '7') + "888" + std::string(10, '7')},
                 {"quotation marks \" \" are considered to be a single string.",
                  std::string(56, '7') + "8"},
                 {"", ""},
                 {"", ""},
                 {"For more info, try these subjects:", "7777777777777887777777777777777778"},
                 {"", ""},
                 {"CMDINFO  cmdletter  LEVELS  MCI  NONVERBOSE ",
                  "FFFFFFFFF77777777777FFFFFFFFFFFFFFFFFFFFFFFF"},
             });
}

TEST(HelpPages, LetterPageBWithItsLiteralPieces) {
  // The last expected row is empty because the page ends with a line break, which opens one more
  // row.
  ExpectRows(PageRows({"HELP", "b"}),
             {
                 {"Debit User", "9999999999"},
                 {"", ""},
                 {"command line:  VEXTRIL [username] B ##",
                  "777777777777888FFFFFFFFF77777777FFF777"},
                 {"", ""},
                 {"", ""},
                 {"Where ## represents the amount to debit username's account...",
                  "777777FFF7777777777777777777777777777777FFFFFFFF7777777777888"},
                 {"", ""},
             });
}

TEST(HelpPages, TitleOfSSwallowsItsSlash) {
  auto rows = PageRows({"HELP", "S"});
  ASSERT_FALSE(rows.empty());
  std::string title;
  for (const ConsoleCell& c : rows[0]) title += static_cast<char>(c.ch);
  EXPECT_EQ(title, "Replace CityState Info");
  EXPECT_EQ(rows.size(), 7u);
}

TEST(HelpPages, EveryPageEndsItsLastLine) {
  // GENERAL is absent from the list since it ends in a space, not a line break.
  for (const char* subject : {"CMDINFO", "CMDLETTER", "NONVERBOSE", "LEVELS", "MCI", "B", "C", "D",
                              "F", "N", "P", "S", "V", "W"}) {
    Console console = Console::Capturing();
    ASSERT_EQ(RunVextril({"HELP", subject}, console), 0);
    EXPECT_EQ(console.Text().back(), '\n') << subject;
  }
}

TEST(HelpPages, FPageShowsItsHashes) {
  auto rows = PageRows({"HELP", "F"});
  // The lambda below indexes rows without a check and relies on this count.
  ASSERT_EQ(rows.size(), 9u);
  auto text = [&](std::size_t i) {
    std::string t;
    for (const ConsoleCell& c : rows[i]) t += static_cast<char>(c.ch);
    return t;
  };
  EXPECT_EQ(text(2), "command line:  VEXTRIL [username] F # \"Option1\"");
  EXPECT_EQ(text(6), "       #: represents which string [1-3]...");
}

}  // namespace
}  // namespace vext
