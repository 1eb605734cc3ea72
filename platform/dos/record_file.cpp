// The DOS calls under RecordFile and TextReader (int 21h), and the whole-file
// operations. DOS gives its error numbers itself; a rename cannot replace a file, so
// RenameFile moves the old file aside first, and an open that finds a name missing
// while its aside copy is there finishes that cut-short replace by taking it back.
#include "platform/record_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/dos/dos_call.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/native_file.h"

namespace vext {

namespace {

using dos::Registers;

constexpr int kDosInvalidFunction = 1;
constexpr int kDosInvalidHandle = 6;
constexpr int kDosSharingViolation = 32;
constexpr int kDosLockViolation = 33;
constexpr int kDosFileExists = 80;

native::Failure FailureOf(int code) {
  if (code == kDosSharingViolation || code == kDosLockViolation)
    return {kDosAccessDenied, ", the file is in use by another program", false};
  if (code == kDosInvalidHandle) return {kDosFileNotOpen, "", false};
  return {code, "", false};
}

// The name beside NAME.EXT that RenameFile parks the old file under: NAME.~EX.
std::string AsideName(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const std::size_t dot = path.find('.', nameStart);
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1, 2);
  return path.substr(0, dot == std::string::npos ? path.size() : dot) + ".~" + ext;
}

int RenameNative(const std::string& from, const std::string& to) {
  const std::size_t second = from.size() + 1;
  if (!dos::PutName(from.data(), from.size()) || !dos::PutName(to.data(), to.size(), second))
    return kDosFileNotFound;
  Registers r;
  r.eax = 0x5600;
  r.ds = r.es = dos::TransferSegment();
  r.edx = 0;
  r.edi = static_cast<std::uint32_t>(second);
  return dos::Dos(r);
}

int DeleteNative(const std::string& path) {
  if (!dos::PutName(path.data(), path.size())) return kDosFileNotFound;
  Registers r;
  r.eax = 0x4100;
  r.ds = dos::TransferSegment();
  return dos::Dos(r);
}

// The attributes of path, or -1 with the DOS code in *code.
int Attributes(const std::string& path, int* code) {
  if (!dos::PutName(path.data(), path.size())) {
    *code = kDosFileNotFound;
    return -1;
  }
  Registers r;
  r.eax = 0x4300;
  r.ds = dos::TransferSegment();
  *code = dos::Dos(r);
  return *code != 0 ? -1 : static_cast<int>(r.ecx & 0xFFFF);
}

constexpr int kDirectoryAttribute = 0x10;

int OpenNative(const std::string& path, native::OpenMode mode, int* handle) {
  if (!dos::PutName(path.data(), path.size())) return kDosFileNotFound;
  Registers r;
  r.ds = dos::TransferSegment();
  switch (mode) {
    // Sharing mode "deny none": the host and other nodes keep the file open too.
    case native::OpenMode::ReadWrite: r.eax = 0x3D42; break;
    case native::OpenMode::ReadOnly: r.eax = 0x3D40; break;
    case native::OpenMode::CreateTruncate: r.eax = 0x3C00; break;
    case native::OpenMode::CreateNew: r.eax = 0x5B00; break;
  }
  const int code = dos::Dos(r);
  if (code == 0) *handle = r.ax();
  return code;
}

bool Seek(int fd, std::int64_t offset, native::Failure& failure) {
  if (offset > 0xFFFFFFFFll) {
    failure = {kDosSeekError, "", false};
    return false;
  }
  Registers r;
  r.eax = 0x4200;
  r.ebx = static_cast<std::uint32_t>(fd);
  r.ecx = static_cast<std::uint32_t>(offset) >> 16;
  r.edx = static_cast<std::uint32_t>(offset) & 0xFFFF;
  const int code = dos::Dos(r);
  if (code != 0) failure = FailureOf(code);
  return code == 0;
}

// The handle's device word (IOCTL 4400h), or -1.
int DeviceInfo(int fd) {
  Registers r;
  r.eax = 0x4400;
  r.ebx = static_cast<std::uint32_t>(fd);
  return dos::Dos(r) != 0 ? -1 : static_cast<int>(r.edx & 0xFFFF);
}

// Asks SHARE for a lock once: 0 locked (or no SHARE: nothing to exclude with), else
// the DOS code.
int LockOnce(int fd, std::uint32_t start, std::uint32_t length) {
  Registers r;
  r.eax = 0x5C00;
  r.ebx = static_cast<std::uint32_t>(fd);
  r.ecx = start >> 16;
  r.edx = start & 0xFFFF;
  r.esi = length >> 16;
  r.edi = length & 0xFFFF;
  const int code = dos::Dos(r);
  return code == kDosInvalidFunction ? 0 : code;
}

// One clock tick (55 ms), through the BIOS's count of them.
void WaitTick() {
  Registers r;
  r.eax = 0;
  dos::Interrupt(0x1A, r);
  const std::uint32_t start = (r.ecx << 16) | (r.edx & 0xFFFF);
  for (;;) {
    Registers now;
    now.eax = 0;
    dos::Interrupt(0x1A, now);
    if (((now.ecx << 16) | (now.edx & 0xFFFF)) != start) return;
  }
}

}  // namespace

namespace native {

int Open(const std::string& dosName, OpenMode mode, Failure& failure) {
  const std::string path = HostPath(dosName);
  int handle = -1;
  int code = FaultInjected(FaultOp::Open) ? kDosAccessDenied : OpenNative(path, mode, &handle);
  if (code == kDosFileNotFound && (mode == OpenMode::ReadWrite || mode == OpenMode::ReadOnly)) {
    // A replace cut short between its two renames: the old file is taken back.
    if (RenameNative(AsideName(path), path) == 0) code = OpenNative(path, mode, &handle);
  }
  if (code != 0) {
    failure = FailureOf(code);
    failure.exists = mode == OpenMode::CreateNew && code == kDosFileExists;
    // DOS 3Dh opens no directory either, but says 5 only from some versions on.
    if (code == kDosFileNotFound || code == kDosPathNotFound) {
      int ignored;
      const int attributes = Attributes(path, &ignored);
      if (attributes >= 0 && (attributes & kDirectoryAttribute) != 0)
        failure = FailureOf(kDosAccessDenied);
    }
    return -1;
  }
  return handle;
}

void CloseQuietly(int fd) noexcept {
  Registers r;
  r.eax = 0x3E00;
  r.ebx = static_cast<std::uint32_t>(fd);
  dos::Dos(r);
}

bool Close(int fd, Failure& failure) {
  Registers r;
  r.eax = 0x3E00;
  r.ebx = static_cast<std::uint32_t>(fd);
  const int code = dos::Dos(r);
  if (code != 0) failure = FailureOf(code);
  return code == 0;
}

std::int64_t Size(int fd, Failure& failure) {
  Registers r;
  r.eax = 0x4202;
  r.ebx = static_cast<std::uint32_t>(fd);
  const int code = dos::Dos(r);
  if (code != 0) {
    failure = FailureOf(code);
    return -1;
  }
  return static_cast<std::int64_t>(((r.edx & 0xFFFF) << 16) | (r.eax & 0xFFFF));
}

std::int64_t DiskFileSize(int fd) {
  const int info = DeviceInfo(fd);
  if (info < 0 || (info & 0x80) != 0) return -1;
  Failure ignored;
  return Size(fd, ignored);
}

std::int64_t ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    Failure& failure) {
  if (offset >= 0 && !Seek(fd, offset, failure)) return -1;
  Registers r;
  r.eax = 0x3F00;
  r.ebx = static_cast<std::uint32_t>(fd);
  const bool direct = dos::PlaceBuffer(buffer, count, r);
  const int code = dos::Dos(r);
  if (code != 0) {
    failure = FailureOf(code == kDosAccessDenied ? code : kDosDiskReadError);
    return -1;
  }
  const std::size_t got = r.ax();
  if (!direct) std::memcpy(buffer, dos::Transfer(), got);
  return static_cast<std::int64_t>(got);
}

std::int64_t WriteAt(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                     Failure& failure) {
  // A write of no bytes truncates on DOS: there is nothing to do.
  if (count == 0) return 0;
  if (offset >= 0 && !Seek(fd, offset, failure)) return -1;
  Registers r;
  r.eax = 0x4000;
  r.ebx = static_cast<std::uint32_t>(fd);
  if (!dos::PlaceBuffer(buffer, count, r)) std::memcpy(dos::Transfer(), buffer, r.ecx);
  const int code = dos::Dos(r);
  if (code != 0) {
    failure = FailureOf(code == kDosAccessDenied || code == kDosInvalidHandle ||
                                code == kDosSharingViolation || code == kDosLockViolation
                            ? code
                            : kDosDiskWriteError);
    return -1;
  }
  // Fewer bytes than asked: the disk is full.
  return r.ax();
}

void Truncate(int fd, std::int64_t size) noexcept {
  Failure ignored;
  if (!Seek(fd, size, ignored)) return;
  Registers r;
  r.eax = 0x4000;
  r.ebx = static_cast<std::uint32_t>(fd);
  r.ecx = 0;
  r.ds = dos::TransferSegment();
  dos::Dos(r);
}

bool LockWhole(int fd, Failure& failure) {
  return LockRange(fd, 0, 0x7FFFFFFF, true, failure) == LockResult::Locked;
}

// SHARE refuses a held range at once; a lock that must wait asks again every tick.
LockResult LockRange(int fd, std::int64_t start, std::int64_t length, bool wait,
                     Failure& failure) {
  if (start > 0xFFFFFFFFll || length > 0xFFFFFFFFll - start) {
    failure = {kDosSeekError, "", false};
    return LockResult::Failed;
  }
  for (;;) {
    const int code = LockOnce(fd, static_cast<std::uint32_t>(start),
                              static_cast<std::uint32_t>(length));
    if (code == 0) return LockResult::Locked;
    if (code != kDosLockViolation && code != kDosSharingViolation) {
      failure = FailureOf(code);
      return LockResult::Failed;
    }
    if (!wait) return LockResult::Busy;
    WaitTick();
  }
}

bool Sync(int fd, Failure& failure) {
  Registers r;
  r.eax = 0x6800;
  r.ebx = static_cast<std::uint32_t>(fd);
  const int code = dos::Dos(r);
  // Before DOS 3.3 there is no commit; a device has nothing to commit.
  if (code == 0 || code == kDosInvalidFunction) return true;
  failure = FailureOf(code);
  return false;
}

}  // namespace native

bool FileExists(const std::string& dosName) {
  int code;
  const int attributes = Attributes(HostPath(dosName), &code);
  return attributes >= 0 && (attributes & kDirectoryAttribute) == 0;
}

void DeleteFile(const std::string& dosName) {
  const int code = DeleteNative(HostPath(dosName));
  if (code != 0) {
    const native::Failure failure = FailureOf(code);
    throw DosError(failure.code, "delete" + failure.detail, dosName);
  }
}

void RenameFile(const std::string& fromDosName, const std::string& toDosName) {
  const std::string from = HostPath(fromDosName);
  const std::string to = HostPath(toDosName);
  if (FaultInjected(FaultOp::Rename)) throw DosError(kDosAccessDenied, "rename", fromDosName);
  const std::string aside = AsideName(to);
  // An aside copy left by a replace cut short after its second rename is old.
  DeleteNative(aside);
  int code = RenameNative(from, to);
  if (code == kDosAccessDenied && FileExists(toDosName)) {
    // The old file goes aside, the new one takes its name, the old one goes. Between the
    // two renames a reader's open takes the old file back (native::Open), and the
    // second rename then finds the name taken again: it tries once more.
    for (int attempt = 0; attempt < 3 && code != 0; ++attempt) {
      code = RenameNative(to, aside);
      if (code != 0 && code != kDosFileNotFound) break;
      code = RenameNative(from, to);
    }
    if (code == 0) DeleteNative(aside);
  }
  if (code != 0) {
    const native::Failure failure = FailureOf(code);
    throw DosError(failure.code, "rename" + failure.detail, fromDosName);
  }
}

bool RenameFileIfAbsent(const std::string& fromDosName, const std::string& toDosName) {
  const std::string from = HostPath(fromDosName);
  const std::string to = HostPath(toDosName);
  if (FaultInjected(FaultOp::Rename)) throw DosError(kDosAccessDenied, "rename", fromDosName);
  // DOS's rename never replaces: a file there refuses it with access denied.
  const int code = RenameNative(from, to);
  if (code == 0) return true;
  if (code == kDosAccessDenied && FileExists(toDosName)) return false;
  const native::Failure failure = FailureOf(code);
  throw DosError(failure.code, "rename" + failure.detail, fromDosName);
}

}  // namespace vext
