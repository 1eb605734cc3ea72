#include "platform/dos/dos_call.h"

#include <cstring>

extern "C" vext::dos::ProgramHeader vx32_header;

namespace vext::dos {

const ProgramHeader& Header() { return vx32_header; }

void Interrupt(std::uint8_t number, Registers& regs) {
  regs.sp = regs.ss = 0;
  regs.flags = 0x0202;  // interrupts on in real mode
  std::uint32_t ignored;
  asm volatile("int $0x31"
               : "=a"(ignored)
               : "a"(0x0300u), "b"(static_cast<std::uint32_t>(number)), "c"(0u), "D"(&regs)
               : "memory", "cc");
}

int Dos(Registers& regs) {
  Interrupt(0x21, regs);
  return regs.Carry() ? regs.ax() : 0;
}

std::string CommandTail() {
  const volatile std::uint8_t* psp = Linear(Header().pspSegment * 16u);
  std::string tail;
  const unsigned length = psp[0x80] > 127 ? 127 : psp[0x80];
  for (unsigned i = 0; i < length && psp[0x81 + i] != '\r'; ++i)
    tail += static_cast<char>(psp[0x81 + i]);
  return tail;
}

bool PutName(const char* name, std::size_t length, std::size_t at) {
  if (std::memchr(name, '\0', length) != nullptr || at + length + 1 > TransferSize()) return false;
  std::uint8_t* buffer = Transfer() + at;
  std::memcpy(buffer, name, length);
  buffer[length] = 0;
  return true;
}

}  // namespace vext::dos
