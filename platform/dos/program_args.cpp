#include "platform/program_args.h"

#include "platform/command_words.h"
#include "platform/dos/dos_call.h"

namespace vext {

std::vector<std::string> ProgramCommandWords(int, const char* const*) {
  return SplitDosWords(dos::CommandTail());
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return UnquotedWords(ProgramCommandWords(argc, argv));
}

}  // namespace vext
