/*
 * Hands out page-aligned heap memory that BigBufferFree gives back with std::free; requests from
 * 256 KiB up are aligned and sized for huge pages.
 */
#include "platform/big_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace vext {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kHugeFrom = 256 * 1024;

}  // namespace

void BigBufferFree::operator()(void* p) const { std::free(p); }

BigBuffer AllocateBigBuffer(std::size_t size) {
  const std::size_t align = size >= kHugeFrom ? kHugePage : kPage;
  // Rounds up to a multiple of align: 5000 becomes 8192, 300 KiB becomes 2 MiB, and 0 still gets
  // 4096.
  const std::size_t rounded = (size + align - 1) / align * align + (size == 0 ? align : 0);
  void* p = std::aligned_alloc(align, rounded);
  if (p == nullptr) throw std::bad_alloc();
  if (align == kHugePage) ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint; may be refused
  return BigBuffer(static_cast<unsigned char*>(p));
}

BigBuffer AllocateDirectBuffer(std::size_t) { return BigBuffer(); }

}  // namespace vext
