/*
 * Gets the command words by handing argc and argv unchanged to DosCommandWords.
 */
#include "platform/program_args.h"

#include "platform/command_words.h"

namespace vext {

std::vector<std::string> ProgramCommandWords(int argc, const char* const* argv) {
  return DosCommandWords(argc, argv);
}

}  // namespace vext
