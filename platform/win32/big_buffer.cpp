#include "platform/big_buffer.h"

#include <malloc.h>

#include <new>

namespace vext {

namespace {

constexpr std::size_t kPage = 4096;

}  // namespace

// Windows gives large pages only to programs holding a privilege: page-aligned
// memory from the C library it is.
void BigBufferFree::operator()(void* p) const { ::_aligned_free(p); }

BigBuffer AllocateBigBuffer(std::size_t size) {
  void* p = ::_aligned_malloc(size == 0 ? kPage : size, kPage);
  if (p == nullptr) throw std::bad_alloc();
  return BigBuffer(static_cast<unsigned char*>(p));
}

BigBuffer AllocateDirectBuffer(std::size_t) { return BigBuffer(); }

}  // namespace vext
