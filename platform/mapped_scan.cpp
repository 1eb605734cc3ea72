#include "platform/mapped_scan.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace vext {

namespace {

// The search in progress, if any: a SIGBUS inside it (the file was cut short under
// the mapping) returns to it instead of ending the program. Only memchr runs inside,
// so the jump skips no destructors.
// volatile: the stores around memchr must not be moved across it.
sigjmp_buf* volatile activeSearch = nullptr;

void OnBusError(int signal) {
  if (activeSearch != nullptr) siglongjmp(*activeSearch, 1);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void InstallHandlerOnce() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = OnBusError;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace

std::size_t MappingGranularity() {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

SpanSearch SearchFileSpan(const RecordFile& file, std::int64_t offset, std::size_t length,
                          unsigned char byte) {
  if (length == 0) return SpanSearch::Absent;
  if (offset < 0 || static_cast<std::size_t>(offset) % MappingGranularity() != 0)
    return SpanSearch::NotSearchable;
  void* map = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE,
                     file.NativeHandle(), static_cast<off_t>(offset));
  if (map == MAP_FAILED) return SpanSearch::NotSearchable;
  ::madvise(map, length, MADV_SEQUENTIAL);
  InstallHandlerOnce();
  sigjmp_buf here;
  volatile SpanSearch result = SpanSearch::NotSearchable;
  if (sigsetjmp(here, 1) == 0) {
    activeSearch = &here;
    result = std::memchr(map, byte, length) ? SpanSearch::Present : SpanSearch::Absent;
  }
  activeSearch = nullptr;
  ::munmap(map, length);
  return result;
}

}  // namespace vext
