#include "platform/big_buffer.h"

#include <new>

#include "platform/dos/dos_call.h"

namespace vext {

namespace {

// DOS has no pages to align to; the start-up's memory is one flat block.
constexpr std::align_val_t kAlignment{16};

}  // namespace

void BigBufferFree::operator()(void* p) const {
  std::uint32_t linear;
  if (dos::Conventional(p, 1, &linear)) {
    dos::Registers r;
    r.eax = 0x4900;
    r.es = static_cast<std::uint16_t>(linear >> 4);
    dos::Dos(r);
    return;
  }
  ::operator delete[](p, kAlignment);
}

BigBuffer AllocateBigBuffer(std::size_t size) {
  return BigBuffer(static_cast<unsigned char*>(::operator new[](size == 0 ? 16 : size, kAlignment)));
}

// A DOS block: it starts a paragraph, so the file calls reach it as segment:0.
BigBuffer AllocateDirectBuffer(std::size_t size) {
  if (size == 0 || size >= 0xA0000) return BigBuffer();
  dos::Registers r;
  r.eax = 0x4800;
  r.ebx = static_cast<std::uint32_t>((size + 15) / 16);
  if (dos::Dos(r) != 0) return BigBuffer();
  return BigBuffer(const_cast<unsigned char*>(dos::Linear(static_cast<std::uint32_t>(r.ax()) * 16)));
}

}  // namespace vext
