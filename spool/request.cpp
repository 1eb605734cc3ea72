#include "spool/request.h"

#include "platform/command_words.h"

namespace vext::spool {

namespace {

constexpr std::string_view kMagic = "VEXT1";
constexpr std::string_view kEnd = "END";

bool IsControl(unsigned char c) { return c < 32 || c == 127; }

// Lines ended by CR LF or LF; nullopt when the text does not end with a line end.
std::optional<std::vector<std::string_view>> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) return std::nullopt;
    std::size_t end = lf;
    if (end > at && text[end - 1] == '\r') --end;
    lines.push_back(text.substr(at, end - at));
    at = lf + 1;
  }
  return lines;
}

ParsedRequest Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

std::optional<int> NodeNumber(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return std::nullopt;
  return n;
}

}  // namespace

ParsedRequest ParseRequest(std::string_view text, int fileNode) {
  const auto lines = Lines(text);
  if (!lines || lines->empty() || lines->back() != kEnd) {
    // The batch writes the magic line first and END last: anything else was cut off.
    if (!text.starts_with(kMagic)) return Refuse("The request is not of the spool's format.");
    return Refuse("The request is incomplete (it ends before its END line).");
  }
  if (lines->front() != kMagic) return Refuse("The request is not of the spool's format.");
  std::vector<std::string> parameters;
  for (std::size_t i = 1; i + 1 < lines->size(); ++i) {
    const std::string_view line = (*lines)[i];
    if (line.empty() || line.front() != '=')
      return Refuse("The request is not of the spool's format.");
    for (char c : line)
      if (IsControl(static_cast<unsigned char>(c)))
        return Refuse("The request holds a control character.");
    parameters.emplace_back(line.substr(1));
  }
  // A batch shell gives no way to tell the end of the parameters from empty ones:
  // those at the end are dropped.
  while (!parameters.empty() && parameters.back().empty()) parameters.pop_back();
  if (parameters.empty()) return Refuse("The request names no node.");
  const std::optional<int> node = NodeNumber(parameters.front());
  if (!node) return Refuse("The node \"" + parameters.front() + "\" is not a number from 1 to 999.");
  if (*node != fileNode) return Refuse("The request's node does not match its file.");
  parameters.erase(parameters.begin());
  if (TailOfParameters(parameters).size() > kMaxTail)
    return Refuse("The words are longer than DOS's 127 characters.");
  Request request;
  request.node = *node;
  if (!parameters.empty() && parameters.front() == "*") {
    request.callerFromNode = true;
    parameters.erase(parameters.begin());
  }
  request.words = WordsOfParameters(parameters);
  return {std::move(request), {}};
}

std::string TailOfParameters(const std::vector<std::string>& parameters) {
  // A parameter that begins with '[' and holds a blank was quoted on the line too.
  return DosCommandTail(parameters, false);
}

std::vector<std::string> WordsOfParameters(const std::vector<std::string>& parameters) {
  return SplitDosWords(TailOfParameters(parameters));
}

std::string AnswerText(std::string_view consoleText) {
  std::string out;
  out.reserve(consoleText.size() + consoleText.size() / 16);
  for (char c : consoleText) {
    switch (c) {
      case '\n': out += "\r\n"; break;
      case '\a': case '\b': case '\t': case '\r': case '\x1a': case '\x1b': out += '?'; break;
      default: out += c;
    }
  }
  return out;
}

std::string ExitCodeLine(int code) { return std::to_string(code & 0xFF) + "\r\n"; }

}  // namespace vext::spool
