#include "platform/big_buffer.h"

#include <new>

namespace vext {

namespace {

// DOS has no pages to align to; the start-up's memory is one flat block.
constexpr std::align_val_t kAlignment{16};

}  // namespace

void BigBufferFree::operator()(void* p) const { ::operator delete[](p, kAlignment); }

BigBuffer AllocateBigBuffer(std::size_t size) {
  return BigBuffer(static_cast<unsigned char*>(::operator new[](size == 0 ? 16 : size, kAlignment)));
}

}  // namespace vext
