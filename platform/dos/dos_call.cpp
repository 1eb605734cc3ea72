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

bool PlaceBuffer(const void* buffer, std::size_t count, Registers& r) {
  // Whole sectors, and never past the end of the segment.
  constexpr std::size_t kMostInPlace = 0xFE00;
  std::uint32_t linear;
  if (Conventional(buffer, count, &linear)) {
    r.ecx = static_cast<std::uint32_t>(count < kMostInPlace ? count : kMostInPlace);
    r.ds = static_cast<std::uint16_t>(linear >> 4);
    r.edx = linear & 15;
    return true;
  }
  r.ecx = static_cast<std::uint32_t>(count < TransferSize() ? count : TransferSize());
  r.ds = TransferSegment();
  r.edx = 0;
  return false;
}

bool PutName(const char* name, std::size_t length, std::size_t at) {
  if (std::memchr(name, '\0', length) != nullptr || at + length + 1 > TransferSize()) return false;
  std::uint8_t* buffer = Transfer() + at;
  std::memcpy(buffer, name, length);
  buffer[length] = 0;
  return true;
}

}  // namespace vext::dos
