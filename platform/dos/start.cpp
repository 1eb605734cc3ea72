// From the start-up to main: the unwinder told where the frames are, the static
// constructors run, the environment and the words of the command line taken from DOS.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include <cxxabi.h>
#include <unistd.h>

#include "platform/command_words.h"
#include "platform/dos/dos_call.h"

extern "C" {
extern char** environ;
int main(int argc, char** argv);
void __register_frame_info(const void* begin, void* object);
extern const char __eh_frame_start[];
using Constructor = void (*)();
extern Constructor __init_array_start[];
extern Constructor __init_array_end[];
// The C++ run-time's handle of this module, for the destructors atexit runs.
void* __dso_handle = &__dso_handle;
[[noreturn]] void vx_start();
[[noreturn]] void vx_fail(unsigned number, std::uint32_t offset);
}

namespace {

// The unwinder's bookkeeping of the one module (its struct object: six words and more).
alignas(16) unsigned char frameObject[64];

// "NAME=value" texts of the DOS environment, and after them the program's full path.
std::vector<char*> environment;

const char* ReadEnvironment() {
  const volatile std::uint8_t* psp = vext::dos::Linear(vext::dos::Header().pspSegment * 16u);
  const std::uint32_t segment = psp[0x2C] | (psp[0x2D] << 8);
  const volatile std::uint8_t* env = vext::dos::Linear(segment * 16u);
  std::size_t i = 0;
  // The block is at most 32 KiB; a damaged one is cut there.
  constexpr std::size_t kMax = 32768;
  while (segment != 0 && i < kMax && env[i] != 0) {
    std::string entry;
    while (i < kMax && env[i] != 0) entry += static_cast<char>(env[i++]);
    ++i;
    environment.push_back(strdup(entry.c_str()));
  }
  environment.push_back(nullptr);
  environ = environment.data();
  if (segment == 0 || i + 3 >= kMax) return "";
  i += 3;  // the ending NUL, then the count of strings that follow
  std::string path;
  while (i < kMax && env[i] != 0) path += static_cast<char>(env[i++]);
  return strdup(path.c_str());
}

void (*failureRestore)() = nullptr;

// The hex digits of value, count of them, at out.
char* Hex(char* out, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 4) out[i] = "0123456789ABCDEF"[value & 15];
  return out + count;
}

}  // namespace

namespace vext::dos {

void OnFailure(void (*restore)()) { failureRestore = restore; }

}  // namespace vext::dos

// std::terminate's handler in place of the library's, whose naming of the exception's
// type takes its demangler (some 40 KB) into the program; abort ends it with 255.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  static bool terminating = false;
  if (!terminating) {
    terminating = true;
    if (abi::__cxa_current_exception_type() == nullptr) {
      std::fputs("terminate called without an active exception\n", stderr);
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        std::fputs("terminate called after throwing an exception\n  what():  ", stderr);
        std::fputs(e.what(), stderr);
        std::fputc('\n', stderr);
      } catch (...) {
        std::fputs("terminate called after throwing an exception\n", stderr);
      }
    }
  }
  std::abort();
}
}  // namespace __gnu_cxx

// The program's own end after a CPU exception: what was registered is put back, then
// the start-up's own line, and 255. Neither the heap nor stdio is trusted here.
void vx_fail(unsigned number, std::uint32_t offset) {
  void (*restore)() = failureRestore;
  failureRestore = nullptr;
  if (restore != nullptr) restore();
  char line[64];
  char* at = line;
  for (const char* p = "Exception "; *p != 0; ++p) *at++ = *p;
  at = Hex(at, number, 2);
  for (const char* p = "h at "; *p != 0; ++p) *at++ = *p;
  at = Hex(at, offset, 8);
  for (const char* p = "; the program stops.\r\n"; *p != 0; ++p) *at++ = *p;
  std::memcpy(vext::dos::Transfer(), line, static_cast<std::size_t>(at - line));
  vext::dos::Registers r;
  r.eax = 0x4000;
  r.ebx = 2;
  r.ecx = static_cast<std::uint32_t>(at - line);
  r.ds = vext::dos::TransferSegment();
  vext::dos::Dos(r);
  _exit(255);
}

void vx_start() {
  __register_frame_info(__eh_frame_start, frameObject);
  for (Constructor* c = __init_array_start; c != __init_array_end; ++c) (*c)();
  const char* program = ReadEnvironment();
  // newlib buffers standard output by lines whatever it is, one DOS call a line: a
  // file or a device other than the console gets whole buffers, as elsewhere.
  if (!isatty(1)) std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
  static std::vector<std::string> words = vext::SplitDosWords(vext::dos::CommandTail());
  static std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program));
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::exit(main(static_cast<int>(argv.size() - 1), argv.data()));
}
