// The system calls newlib leaves to its host (under their POSIX names), on DOS's int 21h: files by DOS handle
// (the C library's descriptors are the handles), the heap inside the start-up's
// block, the DOS clock, and the end of the program.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/times.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/dos/dos_call.h"

#undef errno
// With the macro gone, the name means one plain global, which the calls below set directly.
extern "C" int errno;

namespace {

using vext::dos::Registers;

// errno of a DOS error number.
int ErrnoOf(int code) {
  switch (code) {
    case 2: case 3: return ENOENT;
    case 4: return EMFILE;
    case 5: case 32: case 33: return EACCES;
    case 6: return EBADF;
    case 8: return ENOMEM;
    case 80: return EEXIST;
    default: return EIO;
  }
}

// Sets errno from a DOS code and gives -1, so a caller can fail in one return expression.
int Fail(int code) {
  errno = ErrnoOf(code);
  return -1;
}

// Bit 7 of the information word marks a character device. A failed query gives false and leaves
// info as it was, so a bad handle looks like a file here; fstat catches it at its first lseek.
bool IsDevice(int fd, std::uint16_t* info = nullptr) {
  Registers r;
  r.eax = 0x4400;
  r.ebx = static_cast<std::uint32_t>(fd);
  if (vext::dos::Dos(r) != 0) return false;
  if (info != nullptr) *info = static_cast<std::uint16_t>(r.edx);
  return (r.edx & 0x80) != 0;
}

extern "C" char __bss_end[];
char* heapTop = nullptr;

}  // namespace

extern "C" {

int open(const char* name, int flags, ...) {
  const std::size_t length = std::strlen(name);
  if (!vext::dos::PutName(name, length)) return Fail(2);
  Registers r;
  r.ds = vext::dos::TransferSegment();
  const int access = flags & O_ACCMODE;
  // 5Bh refuses a name that exists, with error 80, which becomes EEXIST. 3Ch creates or empties in
  // one step, so neither branch needs a separate truncation.
  if ((flags & O_CREAT) && (flags & O_EXCL)) {
    r.eax = 0x5B00;
  } else if ((flags & O_CREAT) && (flags & O_TRUNC)) {
    r.eax = 0x3C00;
  } else {
    // 3Dh opens an existing file; 40h in the low byte lets others share it, and the lowest bits
    // are the access, so O_RDWR gives 3D42h.
    r.eax = 0x3D40 | (access == O_RDONLY ? 0 : access == O_WRONLY ? 1 : 2);
    int code = vext::dos::Dos(r);
    // Just a missing file is created; a missing directory (3) stays an error. The registers hold
    // the failed call's results and are set up afresh.
    if (code == 2 && (flags & O_CREAT)) {
      r = Registers{};
      r.eax = 0x3C00;
      r.ds = vext::dos::TransferSegment();
      code = vext::dos::Dos(r);
    }
    if (code != 0) return Fail(code);
    const int fd = r.ax();
    // Reached for O_TRUNC without O_CREAT. Writing zero bytes cuts a file at its position, which
    // is 0 just after opening.
    if (flags & O_TRUNC) {
      Registers t;
      t.eax = 0x4000;
      t.ebx = static_cast<std::uint32_t>(fd);
      t.ds = vext::dos::TransferSegment();
      vext::dos::Dos(t);
    }
    return fd;
  }
  const int code = vext::dos::Dos(r);
  return code != 0 ? Fail(code) : r.ax();
}

int close(int fd) {
  Registers r;
  r.eax = 0x3E00;
  r.ebx = static_cast<std::uint32_t>(fd);
  const int code = vext::dos::Dos(r);
  return code != 0 ? Fail(code) : 0;
}

_READ_WRITE_RETURN_TYPE read(int fd, void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    Registers r;
    r.eax = 0x3F00;
    r.ebx = static_cast<std::uint32_t>(fd);
    // PlaceBuffer also sets ECX to the size of this piece. Where DOS cannot fill the caller's
    // memory directly, the bytes arrive in the transfer buffer and are copied out after the call.
    const bool direct = vext::dos::PlaceBuffer(out + done, count - done, r);
    const int code = vext::dos::Dos(r);
    // An error after some bytes have arrived returns their count and leaves errno alone.
    if (code != 0) return done > 0 ? static_cast<int>(done) : Fail(code);
    if (!direct) std::memcpy(out + done, vext::dos::Transfer(), r.ax());
    done += r.ax();
    // The end of the file, or a device that gave what it had (the keyboard a line).
    if (r.ax() < r.ecx) break;
  }
  return static_cast<int>(done);
}

_READ_WRITE_RETURN_TYPE write(int fd, const void* buffer, std::size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    Registers r;
    r.eax = 0x4000;
    r.ebx = static_cast<std::uint32_t>(fd);
    // Unlike in read, the copy comes before the call, since DOS takes the bytes from the transfer
    // buffer.
    if (!vext::dos::PlaceBuffer(in + done, count - done, r))
      std::memcpy(vext::dos::Transfer(), in + done, r.ecx);
    const std::size_t want = r.ecx;
    const int code = vext::dos::Dos(r);
    if (code != 0) return done > 0 ? static_cast<int>(done) : Fail(code);
    done += r.ax();
    if (r.ax() < want) {
      // The disk is full.
      if (done == 0) {
        // DOS reports a full disk as a short count without an error code, so errno is set here. If
        // earlier bytes went out, their count is returned instead.
        errno = ENOSPC;
        return -1;
      }
      break;
    }
  }
  return static_cast<int>(done);
}

off_t lseek(int fd, off_t offset, int whence) {
  Registers r;
  r.eax = 0x4200 | (whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : 0);
  r.ebx = static_cast<std::uint32_t>(fd);
  // The offset travels as two 16-bit halves in CX:DX: 12345h goes as 1 and 2345h. The new position
  // comes back in DX:AX.
  r.ecx = static_cast<std::uint32_t>(offset) >> 16;
  r.edx = static_cast<std::uint32_t>(offset) & 0xFFFF;
  const int code = vext::dos::Dos(r);
  if (code != 0) return Fail(code);
  return static_cast<off_t>(((r.edx & 0xFFFF) << 16) | (r.eax & 0xFFFF));
}

int fstat(int fd, struct stat* st) {
  std::memset(st, 0, sizeof *st);
  std::uint16_t info = 0;
  if (IsDevice(fd, &info)) {
    st->st_mode = S_IFCHR;
    return 0;
  }
  // Asking for the position moves nothing, and fails for a bad handle before anything is changed.
  // The size is then the position of the end, and the last seek restores the caller's place.
  const off_t here = lseek(fd, 0, SEEK_CUR);
  if (here < 0) return -1;
  st->st_size = lseek(fd, 0, SEEK_END);
  lseek(fd, here, SEEK_SET);
  st->st_mode = S_IFREG;
  st->st_blksize = 512;
  return 0;
}

int stat(const char* name, struct stat* st) {
  // Works through a brief read-only handle, so a name that open refuses fails here with open's
  // errno.
  const int fd = open(name, O_RDONLY);
  if (fd < 0) return -1;
  const int result = fstat(fd, st);
  close(fd);
  return result;
}

int isatty(int fd) {
  std::uint16_t info = 0;
  // Bits 0 and 1 mark the console's input and output; another character device, such as NUL, gives
  // 0.
  return IsDevice(fd, &info) && (info & 0x03) != 0 ? 1 : 0;
}

int unlink(const char* name) {
  if (!vext::dos::PutName(name, std::strlen(name))) return Fail(2);
  Registers r;
  r.eax = 0x4100;
  r.ds = vext::dos::TransferSegment();
  const int code = vext::dos::Dos(r);
  return code != 0 ? Fail(code) : 0;
}

int link(const char*, const char*) {
  errno = EMLINK;
  return -1;
}

void* sbrk(std::ptrdiff_t increment) {
  const vext::dos::ProgramHeader& header = vext::dos::Header();
  // The heap starts right after the program's zeroed data and may grow up to the stack's reserve
  // at the top of the block.
  if (heapTop == nullptr) heapTop = __bss_end;
  char* const limit = reinterpret_cast<char*>(
      static_cast<std::uintptr_t>(header.memorySize - header.stackSize));
  // Comparing distances keeps a huge increment from overflowing the pointer. A negative one gives
  // memory back, but not below the heap's start.
  if (increment > limit - heapTop || increment < __bss_end - heapTop) {
    errno = ENOMEM;
    return reinterpret_cast<void*>(-1);
  }
  char* const old = heapTop;
  heapTop += increment;
  return old;
}

// The DOS clock's local time, counted as if it were UTC, as the host counts it.
int gettimeofday(struct timeval* __restrict tv, void* __restrict) {
  if (tv == nullptr) return 0;
  Registers date, time, again;
  // The date is read on both sides of the time. Otherwise the 31st read just before midnight,
  // paired with 00:00:00, would give a time one day early.
  do {
    date = Registers{};
    date.eax = 0x2A00;
    vext::dos::Dos(date);
    time = Registers{};
    time.eax = 0x2C00;
    vext::dos::Dos(time);
    again = Registers{};
    again.eax = 0x2A00;
    vext::dos::Dos(again);
  } while ((again.edx & 0xFFFF) != (date.edx & 0xFFFF));  // midnight passed between them
  const int year = static_cast<int>(date.ecx & 0xFFFF);
  const unsigned month = (date.edx >> 8) & 0xFF, day = date.edx & 0xFF;
  // Days since 1970-01-01 of the civil date.
  const int y = year - (month <= 2);
  const int era = y / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Years are counted from March, so a leap day comes last. For 1980-01-01, y is 1979, era 4, yoe
  // 379, doy 306 and doe 138732, which makes 3652 days.
  const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long days = era * 146097L + static_cast<long>(doe) - 719468L;
  const unsigned hour = (time.ecx >> 8) & 0xFF, minute = time.ecx & 0xFF;
  const unsigned second = (time.edx >> 8) & 0xFF, hundredth = time.edx & 0xFF;
  tv->tv_sec = static_cast<time_t>(days * 86400L + hour * 3600L + minute * 60L + second);
  tv->tv_usec = static_cast<suseconds_t>(hundredth) * 10000;
  return 0;
}

// The result is the BIOS tick count, about 18.2 a second, which restarts at midnight; the process
// times are reported as zero.
clock_t times(struct tms* buffer) {
  if (buffer != nullptr) std::memset(buffer, 0, sizeof *buffer);
  Registers r;
  r.eax = 0;
  vext::dos::Interrupt(0x1A, r);
  return static_cast<clock_t>((r.ecx << 16) | (r.edx & 0xFFFF));
}

pid_t getpid() { return 1; }

// abort() signals the program itself: it ends as a crash ends, with 255.
int kill(pid_t pid, int) {
  if (pid == getpid()) _exit(255);
  errno = EINVAL;
  return -1;
}

// The exit status is one byte: -1 ends as 255, and 256 as 0. The loop keeps the function from
// returning.
[[noreturn]] void _exit(int code) {
  for (;;) asm volatile("int $0x21" : : "a"(0x4C00u | (static_cast<unsigned>(code) & 0xFF)));
}

}  // extern "C"
