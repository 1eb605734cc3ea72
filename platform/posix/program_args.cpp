/*
 * Turns argv into strings, through DosCommandWords or as plain copies.
 */
#include "platform/program_args.h"

#include "platform/command_words.h"

namespace vext {

std::vector<std::string> ProgramCommandWords(int argc, const char* const* argv) {
  return DosCommandWords(argc, argv);
}

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  // Skips argv[0]; with argc 0 the range is empty.
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace vext
