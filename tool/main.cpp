// vextril: run by the BBS for one caller; see tool/vextril.h.
#include <new>

#include "platform/console.h"
#include "platform/console_stream.h"
#include "platform/program_args.h"
#include "tool/vextril.h"

int main(int argc, char** argv) {
  // P passes bytes through standard input and output unchanged.
  vext::UseBinaryStandardStreams();
  vext::Console console = vext::Console::ForStdout();
  int code;
  try {
    code = vext::RunVextril(vext::ProgramCommandWords(argc, argv), console);
  } catch (const std::bad_alloc&) {
    // DOS's run-time error for an exhausted heap.
    console.Line("Runtime error 203: out of memory");
    code = 203;
  }
  console.Flush();
  return code;
}
