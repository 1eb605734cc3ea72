/*
 * Takes the arguments from the raw Windows command line instead of argv, so quotes are still
 * present when SplitDosWords cuts the words; ProgramArguments then passes those through
 * UnquotedWords.
 */
#include "platform/program_args.h"

#include "platform/command_words.h"
#include "platform/native_win32.h"

namespace vext {

std::string CommandTail(std::wstring_view commandLine) {
  std::size_t i = 0;
  // A quoted program name may hold spaces: "C:\a b\x.exe" /q gives the tail " /q". An unclosed
  // quote gives an empty tail.
  if (!commandLine.empty() && commandLine[0] == L'"') {
    const std::size_t close = commandLine.find(L'"', 1);
    i = close == std::wstring_view::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != L' ' && commandLine[i] != L'\t') ++i;
  }
  return Cp437FromWide(commandLine.substr(i));
}

std::vector<std::string> ProgramCommandWords(int, const char* const*) {
  const wchar_t* line = ::GetCommandLineW();
  return SplitDosWords(CommandTail(line != nullptr ? line : L""));
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return UnquotedWords(ProgramCommandWords(argc, argv));
}

}  // namespace vext
