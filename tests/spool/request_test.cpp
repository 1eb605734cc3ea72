/*
 * Checks how the text of a spooled request becomes a node number and DOS command words, or a
 * refusal with its reason, and how answers are written back. A request is a VEXT1 line, one line
 * per parameter marked with "=", and an END line. The first parameter is the node, which must
 * match the number the caller of ParseRequest expects. One table holds requests that parse and
 * another those that are refused; Request builds the well-framed ones, and broken framing is
 * spelled out by hand.
 */
#include "spool/request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vext::spool {
namespace {

// The batch's file for these parameter lines (each already "=" + parameter).
std::string Request(const std::vector<std::string>& lines) {
  std::string text = "VEXT1\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "END\r\n";
}

// Here lines holds the parameters from the node on, while words is what remains after the node
// and, in the node form, the "*" that sets fromNode.
struct WordsCase {
  const char* name;
  std::vector<std::string> lines;
  bool fromNode;
  std::vector<std::string> words;
};

class RequestWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(RequestWordsTest, GivesTheWordsDosWouldGive) {
  const WordsCase& c = GetParam();
  const ParsedRequest parsed = ParseRequest(Request(c.lines), 3);
  // An assertion, not an expectation, because the lines below dereference the request.
  ASSERT_TRUE(parsed.request) << parsed.refusal;
  EXPECT_EQ(parsed.request->node, 3);
  EXPECT_EQ(parsed.request->callerFromNode, c.fromNode);
  EXPECT_EQ(parsed.request->words, c.words);
}

// A parameter with blanks is put in quotes and then split at the blanks, so "Hi   there" gives
// "\"Hi" and "there\"" and the number of blanks is lost. An empty parameter between others becomes
// a pair of quotes, while empty ones at the end are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestWordsTest,
    testing::Values(
        WordsCase{"NameInBrackets", {"=3", "=[John", "=Smith]", "=R", "=100"}, false,
                  {"[John", "Smith]", "R", "100"}},
        // DOSBox's CALL grouped a quoted text and dropped its quotes; FreeDOS keeps them.
        WordsCase{"QuotesDroppedByTheShell", {"=3", "=*", "=W", "=Hi   there"}, true, {"W", "\"Hi", "there\""}},
        WordsCase{"QuotesKept", {"=3", "=*", "=W", "=\"Hi there\""}, true, {"W", "\"Hi", "there\""}},
        WordsCase{"EmptyInTheMiddle", {"=3", "=*", "=P", "=", "=OUT.TXT", "=", "="}, true,
                  {"P", "\"\"", "OUT.TXT"}},
        WordsCase{"OddHandles", {"=3", "=[On]", "=[100%]", "=[q\"uote]", "=[.dot]", "=[x]", "=D]"}, false,
                  {"[On]", "[100%]", "[q\"uote]", "[.dot]", "[x]", "D]"}},
        WordsCase{"HelpAlone", {"=3", "=HELP"}, false, {"HELP"}}),
    [](const auto& info) { return info.param.name; });

struct RefusalCase {
  const char* name;
  std::string text;
  // Only a part of the refusal's text; the test searches for it, so the rest of the wording may
  // change.
  const char* refusal;
};

class RequestRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RequestRefusalTest, SaysWhy) {
  const ParsedRequest parsed = ParseRequest(GetParam().text, 3);
  EXPECT_FALSE(parsed.request);
  EXPECT_NE(parsed.refusal.find(GetParam().refusal), std::string::npos) << parsed.refusal;
}

// Framing faults fall into two groups: a wrong first line or an unmarked line is not of the
// format, while a missing, cut or non-final END makes the request incomplete. In Over127 the tail
// is 10 + 120 = 130 characters.
const RefusalCase kRefusals[] = {
        RefusalCase{"Empty", "", "not of the spool's format"},
        RefusalCase{"OtherText", "R 100\r\n", "not of the spool's format"},
        RefusalCase{"OtherVersion", "VEXT2\r\n=3\r\nEND\r\n", "not of the spool's format"},
        RefusalCase{"LineWithoutMark", "VEXT1\r\n=3\r\nR\r\nEND\r\n", "not of the spool's format"},
        RefusalCase{"CutBeforeEnd", "VEXT1\r\n=3\r\n=[Sysop]\r\n=R", "incomplete"},
        RefusalCase{"CutInEnd", "VEXT1\r\n=3\r\n=[Sysop]\r\nEN", "incomplete"},
        RefusalCase{"AfterEnd", "VEXT1\r\n=3\r\nEND\r\n=R\r\n", "incomplete"},
        RefusalCase{"Tab", Request({"=3", "=[Sysop]", "=W", "=a\tb"}), "control character"},
        RefusalCase{"Escape", Request({"=3", "=[Sysop]", "=W", "=\x1b[2J"}), "control character"},
        RefusalCase{"CrInside", "VEXT1\r\n=3\r\n=a\rb\r\nEND\r\n", "control character"},
        RefusalCase{"NoNode", Request({}), "names no node"},
        RefusalCase{"NodeNotNumber", Request({"=..\\X", "=[Sysop]", "=R"}), "not a number"},
        RefusalCase{"NodeOfAnotherFolder", Request({"=4", "=[Sysop]", "=R"}), "does not match"},
        RefusalCase{"Over127", Request({"=3", "=[Sysop]", "=W", "=" + std::string(120, 'x')}),
                    "longer than DOS's 127"}};

INSTANTIATE_TEST_SUITE_P(Cases, RequestRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.name; });

TEST(RequestTest, TheLimitIsTheDosTailOfTheWords) {
  // "[Sysop] W " is 10 characters: 117 more make 127.
  EXPECT_TRUE(ParseRequest(Request({"=3", "=[Sysop]", "=W", "=" + std::string(117, 'x')}), 3).request);
  // 10 + 118 = 128 is the first length refused. The node's own line does not count towards it.
  EXPECT_FALSE(ParseRequest(Request({"=3", "=[Sysop]", "=W", "=" + std::string(118, 'x')}), 3).request);
}

TEST(AnswerTextTest, LinesEndWithCrLfAndTheConsoleActsOnNoByte) {
  // Each LF becomes CR LF. The six bytes BEL, BS, TAB, CR, 0x1A and ESC each turn into a question
  // mark, which leaves "[0m" as plain text, while 0x82 and 0x01 pass through.
  EXPECT_EQ(AnswerText("Crediting SYSOP\x82\n\a\b\t\r\x1a\x1b[0m\x01\n"),
            "Crediting SYSOP\x82\r\n??????[0m\x01\r\n");
  EXPECT_EQ(ExitCodeLine(3), "3\r\n");
}

}  // namespace
}  // namespace vext::spool
