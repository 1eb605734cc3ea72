/*
 * Checks how the words of a DOS command line become the run's user name, method letter, verbose
 * switch and up to ten options. The parameterized tests write a board, fill ctx.words and call
 * FirstLook, LoadSetupAndHostData and FullParse in that order, all working on one RunContext.
 * Well-formed lines are then compared field by field, malformed ones must end in a FatalError with
 * a given code. The dump tests go through Board::Run instead and compare the printed lines.
 */
#include "tool/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_words.h"
#include "tests/support/board.h"
#include "tool/fatal_error.h"
#include "tool/loading.h"

namespace vext {
namespace {

using test::Board;

// A position holds a text or a number, so one of the two stays at its default. Empty quotes give
// "" and 0, the same as a position never filled.
struct Option {
  int position;
  std::string text;    // expected MsgStr (empty when a number)
  std::int32_t number;  // expected MsgNum
};

// userName is expected in capitals as typed, not as the handle found in the user file, and
// methodChar in capitals too.
struct ParseCase {
  const char* name;
  const char* line;  // the DOS command line
  std::string userName;
  char methodChar;
  bool verbose;
  std::vector<Option> options;  // positions not listed hold "" and 0
};

class FullParseTest : public ::testing::TestWithParam<ParseCase> {};

// The user's board: every name the cases use is a user.
void FillBoard(Board& board) {
  // FullParse looks the name up, so a case with a name missing here would end with error 3 before
  // its options are read.
  board.AddUser("Sysop", "John Smith").AddUser("A", "").AddUser("Nonverbose Fan", "");
  board.Write();
}

TEST_P(FullParseTest, FillsTheParsedFields) {
  const ParseCase& c = GetParam();
  Board board;
  FillBoard(board);

  Console console = Console::Capturing();
  RunContext ctx(console);
  ctx.words = SplitDosWords(c.line);
  // An assertion, because the loading and parsing below make sense only when FirstLook returns
  // false.
  ASSERT_FALSE(FirstLook(ctx));
  LoadSetupAndHostData(ctx);
  FullParse(ctx);

  EXPECT_EQ(ctx.cmd.UserName, c.userName);
  EXPECT_EQ(ctx.cmd.MethodChar, c.methodChar);
  EXPECT_EQ(ctx.Verbose, c.verbose);
  // Going through all ten positions also catches a value that lands where the case lists none.
  for (int k = 1; k <= 10; ++k) {
    std::string text;
    std::int32_t number = 0;
    for (const Option& o : c.options)
      if (o.position == k) text = o.text, number = o.number;
    EXPECT_EQ(ctx.OptionText(k), text) << "position " << k;
    EXPECT_EQ(ctx.OptionNumber(k), number) << "position " << k;
  }
}

const std::string k255(255, 'x');

// In NameOverTwoWords the words up to the closing bracket are joined by one blank, f becomes F, 2
// is a number and the quoted words form one text; the last NONVERBOSE clears Verbose and takes no
// position. A lone quote counts as an empty first word, so joining it with hello gives " hello".
// In NearNumbersGiveZero the words start with a digit and so never become text: 12A and the values
// above 2147483647 leave "" and 0, yet still use up positions 1 to 3.
INSTANTIATE_TEST_SUITE_P(
    Lines, FullParseTest,
    ::testing::Values(
        ParseCase{"NameOverTwoWords", "[John Smith] f 2 \"Likes ANSI art\" NONVERBOSE", "JOHN SMITH",
                  'F', false, {{1, "", 2}, {2, "Likes ANSI art", 0}}},
        ParseCase{"BlanksBetweenNameWords", "[John  \t Smith] R", "JOHN SMITH", 'R', true, {}},
        ParseCase{"SingleCharacterName", "[a] rest-ignored", "A", 'R', true, {}},
        ParseCase{"MethodCharIsFirstLetterOnly", "[Sysop] validate", "SYSOP", 'V', true, {}},
        ParseCase{"TwoQuotedOptionsInARow", "[Sysop] W \"say hello\" \"and bye\"", "SYSOP", 'W',
                  true, {{1, "say hello", 0}, {2, "and bye", 0}}},
        ParseCase{"QuotedOneWordKeepsCase", "[Sysop] S \"MiXed\"", "SYSOP", 'S', true,
                  {{1, "MiXed", 0}}},
        ParseCase{"LoneQuoteStartsWithABlank", "[Sysop] W \" hello\"", "SYSOP", 'W', true,
                  {{1, " hello", 0}}},
        ParseCase{"EmptyQuotes", "[Sysop] W \"\" 5", "SYSOP", 'W', true, {{1, "", 0}, {2, "", 5}}},
        ParseCase{"PlainWordKeepsCase", "[Sysop] S Portland", "SYSOP", 'S', true,
                  {{1, "Portland", 0}}},
        ParseCase{"LeadingZeros", "[Sysop] R 007", "SYSOP", 'R', true, {{1, "", 7}}},
        ParseCase{"MinusIsText", "[Sysop] R -5", "SYSOP", 'R', true, {{1, "-5", 0}}},
        ParseCase{"NearNumbersGiveZero", "[Sysop] R 12A 3000000000 2147483648 2147483647",
                  "SYSOP", 'R', true, {{4, "", 2147483647}}},
        ParseCase{"NonverboseAsOption", "[Sysop] R NONVERBOSE 3", "SYSOP", 'R', true,
                  {{1, "NONVERBOSE", 0}, {2, "", 3}}},
        ParseCase{"NonverboseLastInAnyCase", "[Sysop] R 3 nonVerbose", "SYSOP", 'R', false,
                  {{1, "", 3}}},
        ParseCase{"NonverboseInsideTheName", "[Nonverbose Fan] R NONVERBOSE", "NONVERBOSE FAN",
                  'R', false, {}},
        ParseCase{"TwelveOptionsKeepTen", "[Sysop] R 1 2 3 4 5 6 7 8 9 10 11 12", "SYSOP", 'R',
                  true,
                  {{1, "", 1}, {2, "", 2}, {3, "", 3}, {4, "", 4}, {5, "", 5}, {6, "", 6},
                   {7, "", 7}, {8, "", 8}, {9, "", 9}, {10, "", 10}}},
        ParseCase{"UnclosedQuoteAfterTenIsIgnored", "[Sysop] R 1 2 3 4 5 6 7 8 9 10 \"open",
                  "SYSOP", 'R', true,
                  {{1, "", 1}, {2, "", 2}, {3, "", 3}, {4, "", 4}, {5, "", 5}, {6, "", 6},
                   {7, "", 7}, {8, "", 8}, {9, "", 9}, {10, "", 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The words are set directly, without SplitDosWords, so the quotes and lengths reach FullParse
// exactly as written here.
TEST(FullParseLongWords, OptionTextsAreCutTo255) {
  Board board;
  FillBoard(board);
  Console console = Console::Capturing();
  RunContext ctx(console);
  ctx.words = {"[Sysop]", "N", std::string(300, 'x'), "\"" + std::string(200, 'y'),
               std::string(200, 'z') + "\""};
  ASSERT_FALSE(FirstLook(ctx));
  LoadSetupAndHostData(ctx);
  FullParse(ctx);
  EXPECT_EQ(ctx.OptionText(1), std::string(255, 'x'));
  // The limit applies to the joined text, blank included: 200 + 1 + 54 = 255, so 146 of the 200 z
  // are lost.
  EXPECT_EQ(ctx.OptionText(2), std::string(200, 'y') + " " + std::string(54, 'z'));
}

// The cases expect code 1 for a malformed line and 3 for a name that is no user.
struct ErrorCase {
  const char* name;
  std::vector<std::string> words;
  int code;
};

class ParseErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParseErrorTest, EndsWithItsError) {
  const ErrorCase& c = GetParam();
  Board board;
  FillBoard(board);
  Console console = Console::Capturing();
  RunContext ctx(console);
  ctx.words = c.words;
  ASSERT_FALSE(FirstLook(ctx));
  LoadSetupAndHostData(ctx);
  try {
    FullParse(ctx);
    // Without this a FullParse that returns normally would let the case pass. FAIL leaves the test
    // function by itself and does not go through the catch.
    FAIL() << "no fatal error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.code(), c.code);
  }
}

// The open quote after [Nobody] still gives 3, so the name is looked up before the options are
// parsed. "[Sysop" and "]" join to a name with a blank at its end, which matches no user.
// NONVERBOSE is a switch only as the last word; in front it is read as part of the name.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseErrorTest,
    ::testing::Values(ErrorCase{"EmptyBrackets", {"[]", "R"}, 1},
                      ErrorCase{"FirstNameWordTooShort", {"[J", "Smith]", "R"}, 1},
                      ErrorCase{"BracketNeverClosed", {"[John", "Smith", "R", "5"}, 1},
                      ErrorCase{"NoMethodChar", {"[Sysop]"}, 1},
                      ErrorCase{"NoMethodCharBeforeNonverbose", {"[Sysop]", "NONVERBOSE"}, 1},
                      ErrorCase{"QuoteNeverClosed", {"[Sysop]", "W", "\"say", "hello"}, 1},
                      ErrorCase{"NonverboseAlone", {"NONVERBOSE"}, 1},
                      ErrorCase{"NonverboseFirstIsANameWord", {"NONVERBOSE", "[Sysop]", "R"}, 3},
                      ErrorCase{"UnknownUserBeforeAMalformedRest", {"[Nobody]", "W", "\"open"}, 3},
                      ErrorCase{"TrailingBlankInsideBrackets", {"[Sysop", "]", "R"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The dump shows the handle from the user record, although the real name was typed. Position 2
// holds the number 0 and is left out, but the later options keep their own numbers, 3 and 4.
TEST(FullParseDump, ShowsHandleNumberMethodAndFilledPositions) {
  Board board;
  // User numbers count from 0. With Zed first the expected number is 1, which a field left at 0
  // could not match.
  board.AddUser("Zed", "Ann Lee").AddUser("Sysop", "John Smith");
  int code = board.Run({"[john", "smith]", "m", "\"two", "words\"", "0", "12", "x"});
  EXPECT_EQ(code, 0);
  std::vector<std::string> expected = {
      "Scanning user index for JOHN SMITH's user number...",
      " - Found User Number: 1",
      "Commandline Information:   ",
      " UserName  : Sysop",
      " UserNum   : 1",
      " MethodChar: M",
      " MsgStr[1] : two words",
      " MsgNum[3] : 12",
      " MsgStr[4] : x",
  };
  EXPECT_EQ(board.LinesAfterBanner(), expected);
}

// The lines about the user index scan must vanish as well, not just the dump.
TEST(FullParseDump, NonverbosePrintsNothing) {
  Board board;
  board.AddUser("Sysop", "John Smith");
  EXPECT_EQ(board.Run({"[Sysop]", "M", "5", "NONVERBOSE"}), 0);
  EXPECT_TRUE(board.LinesAfterBanner().empty());
}

}  // namespace
}  // namespace vext
