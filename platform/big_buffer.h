// Buffers for whole files and large chunks: aligned to a page, where the kernel copies
// into them fastest, never cleared first, and from 256 KiB on laid out in huge pages
// where the system offers them, so filling one costs a few page faults, not hundreds.
#pragma once

#include <cstddef>
#include <memory>

namespace vext {

struct BigBufferFree {
  void operator()(void* p) const;
};
using BigBuffer = std::unique_ptr<unsigned char[], BigBufferFree>;

// At least size bytes; throws std::bad_alloc when there is no room.
BigBuffer AllocateBigBuffer(std::size_t size);

// A buffer that the platform's file calls read into and write from in place where
// others pass through a buffer of the system's own: on DOS, conventional memory.
// Null where no buffer is better than another, or where there is no room for size.
BigBuffer AllocateDirectBuffer(std::size_t size);

}  // namespace vext
