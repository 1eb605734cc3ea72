// vextril: run by the BBS for one caller; see tool/vextril.h.
#include <new>

#include "platform/command_words.h"
#include "platform/console.h"
#include "tool/vextril.h"

int main(int argc, char** argv) {
  vext::Console console = vext::Console::ForStdout();
  int code;
  try {
    code = vext::RunVextril(vext::DosCommandWords(argc, argv), console);
  } catch (const std::bad_alloc&) {
    // DOS's run-time error for an exhausted heap.
    console.Line("Runtime error 203: out of memory");
    code = 203;
  }
  console.Flush();
  return code;
}
