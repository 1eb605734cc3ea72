// The way out of protected mode: a DOS or BIOS interrupt made in real mode through the
// start-up's int 31h (the DPMI call that simulates a real-mode interrupt, served by a
// DPMI host or by the start-up itself), with a buffer in conventional memory for what
// the call reads or writes. Also what the start-up hands over in the program's header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vext::dos {

// The registers of a real-mode call, laid out as DPMI's structure.
struct Registers {
  std::uint32_t edi = 0, esi = 0, ebp = 0, reserved = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
  std::uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0, ip = 0, cs = 0, sp = 0, ss = 0;
  bool Carry() const { return (flags & 1) != 0; }
  std::uint16_t ax() const { return static_cast<std::uint16_t>(eax); }
} __attribute__((packed));
static_assert(sizeof(Registers) == 50);

// The header at offset 0 of the program; the start-up fills the second half.
struct ProgramHeader {
  char magic[4];
  std::uint32_t entry, imageEnd, bssEnd, stackSize, minHeap, maxMemory, failHook;
  std::uint32_t memorySize, convBase;
  std::uint16_t pspSegment, transferSegment;
  std::uint32_t transferSize, mode, blockLinear;
  std::uint32_t reserved1[2];
} __attribute__((packed));
static_assert(sizeof(ProgramHeader) == 64);

const ProgramHeader& Header();

// Makes interrupt number in real mode with regs; regs then holds the registers after
// it. A real-mode stack is the start-up's own.
void Interrupt(std::uint8_t number, Registers& regs);
// int 21h; the DOS error number when the call sets the carry flag, else 0.
int Dos(Registers& regs);

// A pointer to linear address linear of the first megabyte (conventional memory, the
// BIOS data area, video memory).
inline volatile std::uint8_t* Linear(std::uint32_t linear) {
  return reinterpret_cast<volatile std::uint8_t*>(
      static_cast<std::uintptr_t>(Header().convBase + linear));
}
// Whether the count bytes at p lie in the first megabyte, where a real-mode call
// reaches them; their linear address in *linear if so.
inline bool Conventional(const void* p, std::size_t count, std::uint32_t* linear) {
  *linear = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)) - Header().convBase;
  return *linear < 0x100000 && count <= 0x100000 - *linear;
}
inline std::uint8_t* Transfer() {
  return reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(
      Header().convBase + static_cast<std::uint32_t>(Header().transferSegment) * 16));
}
inline std::uint16_t TransferSegment() { return Header().transferSegment; }
inline std::size_t TransferSize() { return Header().transferSize; }

// The command tail in the program segment prefix: a length byte at 80h, at most 127
// characters from 81h, as the host's COMMAND.COM left them.
std::string CommandTail();

// What must be put back when a CPU exception ends the program (the editor's screen):
// restore runs before the start-up's line is printed. nullptr: nothing.
void OnFailure(void (*restore)());

// DS:DX and CX of a read or write (int 21h 3Fh, 40h) of up to count bytes at buffer:
// the buffer itself where it lies in conventional memory (true), else the transfer
// buffer, which the caller copies to or from (false).
bool PlaceBuffer(const void* buffer, std::size_t count, Registers& r);

// dosName as an ASCIIZ text at the transfer buffer's offset at; false when it holds a
// NUL or does not fit (no file has such a name).
bool PutName(const char* name, std::size_t length, std::size_t at = 0);

}  // namespace vext::dos
