// The exchange between VEXT.BAT and vext-spool. The batch writes, per request, a
// text of CR LF lines: "VEXT1", then "=" + each of its parameters in turn (the
// node first), then "END". The answer is the tool's console text and its exit code
// in decimal, which VEXTWAIT.COM passes on as the batch's ERRORLEVEL.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vext::spool {

// The longest DOS command tail: what the words of a request may fill.
constexpr std::size_t kMaxTail = 127;
// The exit code of an answer for which the tool did not run, or whose run a fault
// ended (255 is the batch's own, for no answer at all).
constexpr int kNotRun = 254;
// The exit code of an answer to a request whose run the service's stop or crash cut
// short: it may or may not have taken effect. No exit code of the tool is 253.
constexpr int kCutShort = 253;

struct Request {
  int node = 0;
  // The caller is the user on line at the node ("*" in place of a bracketed name).
  bool callerFromNode = false;
  // The tool's words (without the node, or the "*").
  std::vector<std::string> words;
};

struct ParsedRequest {
  std::optional<Request> request;
  std::string refusal;  // why not, when request is empty
};

// Checks a request text from the file of node fileNode.
ParsedRequest ParseRequest(std::string_view text, int fileNode);

// The DOS words of the batch's parameters. A DOS shell that groups a quoted text
// into one parameter removes its quotes (DOSBox does): a parameter that holds a
// blank, or an empty one, is quoted again, as the tool would have seen it on DOS.
std::vector<std::string> WordsOfParameters(const std::vector<std::string>& parameters);
// The command tail those parameters make, for the length limit.
std::string TailOfParameters(const std::vector<std::string>& parameters);

// The console text (CP437, rows ended by '\n') as the batch shows it: CR LF line ends,
// and the bytes that DOS's console would act on (bell, backspace, tab, line feed, CR,
// Ctrl-Z, Esc) shown as '?'.
std::string AnswerText(std::string_view consoleText);
// The answer's exit-code file.
std::string ExitCodeLine(int code);

}  // namespace vext::spool
