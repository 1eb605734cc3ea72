#include "platform/record_file.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/native_win32.h"

namespace vext {

namespace {

[[noreturn]] void ThrowWin32(DWORD err, const char* operation, const std::string& name) {
  throw DosError(DosCodeFromWin32(err), OperationText(operation, err), name);
}

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

DWORD OpenAccess(RecordFile::Access access) {
  return access == RecordFile::Access::ReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
}

// Reads until count bytes or the end of the file; returns the number read.
std::size_t ReadFull(int fd, void* buffer, std::size_t count, std::int64_t offset,
                     const std::string& name) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (FaultInjected(FaultOp::Read)) throw DosError(DosCodeForReadErrno(errno), "read", name);
    if (!::ReadFile(HandleOf(fd), out + done, want, &got, &at)) {
      const DWORD err = ::GetLastError();
      if (err == ERROR_HANDLE_EOF) break;
      throw DosError(DosCodeOfReadError(err), OperationText("read", err), name);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

// What a write is about to overwrite: the file's size and the old bytes of the span
// that lies inside it, so that a write that stops part-way (a full disk) can be
// taken back instead of leaving a torn record.
struct WriteUndo {
  std::int64_t size = -1;  // unknown: nothing is taken back
  std::string old;
};

WriteUndo PrepareUndo(int fd, std::size_t count, std::int64_t offset) {
  WriteUndo undo;
  LARGE_INTEGER size;
  if (::GetFileType(HandleOf(fd)) != FILE_TYPE_DISK || !::GetFileSizeEx(HandleOf(fd), &size))
    return undo;
  if (offset < size.QuadPart) {
    undo.old.resize(static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(count), size.QuadPart - offset)));
    OVERLAPPED at = At(offset);
    DWORD got = 0;
    if (!::ReadFile(HandleOf(fd), undo.old.data(), static_cast<DWORD>(undo.old.size()), &got, &at) ||
        got != undo.old.size())
      return undo;
  }
  undo.size = size.QuadPart;
  return undo;
}

// Best effort: the failure being reported is the write's own.
void TakeBack(int fd, const WriteUndo& undo, std::int64_t offset) {
  if (undo.size < 0) return;
  OVERLAPPED at = At(offset);
  DWORD put = 0;
  if (!undo.old.empty() &&
      (!::WriteFile(HandleOf(fd), undo.old.data(), static_cast<DWORD>(undo.old.size()), &put, &at) ||
       put != undo.old.size()))
    return;
  LARGE_INTEGER size;
  if (::GetFileSizeEx(HandleOf(fd), &size) && size.QuadPart > undo.size) {
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = undo.size;
    ::SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end);
  }
}

void WriteFull(int fd, const void* buffer, std::size_t count, std::int64_t offset,
               const std::string& name) {
  const auto* in = static_cast<const char*>(buffer);
  const WriteUndo undo = PrepareUndo(fd, count, offset);
  std::size_t done = 0;
  while (done < count) {
    OVERLAPPED at = At(offset + static_cast<std::int64_t>(done));
    std::size_t want = std::min<std::size_t>(count - done, 1u << 30);
    if (FaultInjected(FaultOp::Write, &want)) {
      const int err = errno;
      if (done > 0) TakeBack(fd, undo, offset);
      throw DosError(DosCodeFromErrno(err), "write", name);
    }
    DWORD put = 0;
    if (!::WriteFile(HandleOf(fd), in + done, static_cast<DWORD>(want), &put, &at) || put == 0) {
      const DWORD err = put == 0 && ::GetLastError() == 0 ? ERROR_DISK_FULL : ::GetLastError();
      if (done > 0) TakeBack(fd, undo, offset);
      // A read-only handle refuses writes with access denied, as DOS does.
      if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION ||
          err == ERROR_LOCK_VIOLATION)
        ThrowWin32(err, "write", name);
      throw DosError(kDosDiskWriteError, OperationText("write", err), name);
    }
    done += put;
  }
}

}  // namespace

RecordFile RecordFile::Open(const std::string& dosName, std::size_t recordSize, Access access) {
  int code = 0;
  DWORD err = 0;
  const int fd = OpenBinaryFd(dosName, OpenAccess(access), OPEN_EXISTING, &code, &err);
  if (fd < 0) throw DosError(code, OperationText("open", err), dosName);
  return RecordFile(fd, dosName, recordSize);
}

std::optional<RecordFile> RecordFile::TryOpen(const std::string& dosName,
                                              std::size_t recordSize, Access access,
                                              int* error) {
  int code = 0;
  DWORD err = 0;
  const int fd = OpenBinaryFd(dosName, OpenAccess(access), OPEN_EXISTING, &code, &err);
  if (error != nullptr) *error = fd < 0 ? code : 0;
  if (fd < 0) return std::nullopt;
  return RecordFile(fd, dosName, recordSize);
}

RecordFile RecordFile::Create(const std::string& dosName, std::size_t recordSize) {
  int code = 0;
  DWORD err = 0;
  const int fd = OpenBinaryFd(dosName, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, &code, &err);
  if (fd < 0) throw DosError(code, OperationText("create", err), dosName);
  return RecordFile(fd, dosName, recordSize);
}

std::optional<RecordFile> RecordFile::CreateNew(const std::string& dosName,
                                                std::size_t recordSize) {
  int code = 0;
  DWORD err = 0;
  const int fd = OpenBinaryFd(dosName, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, &code, &err);
  if (fd < 0 && (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS)) return std::nullopt;
  if (fd < 0) throw DosError(code, OperationText("create", err), dosName);
  return RecordFile(fd, dosName, recordSize);
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    name_ = std::move(other.name_);
    recordSize_ = other.recordSize_;
    offset_ = other.offset_;
  }
  return *this;
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::_close(fd_);
}

std::int64_t RecordFile::SizeInBytes() const {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "size", name_);
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(HandleOf(fd_), &size)) ThrowWin32(::GetLastError(), "size", name_);
  return static_cast<std::int64_t>(size.QuadPart);
}

std::size_t RecordFile::ReadBlock(void* buffer, std::size_t count) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "read", name_);
  const std::size_t n = ReadFull(fd_, buffer, count, offset_, name_);
  offset_ += static_cast<std::int64_t>(n);
  return n;
}

void RecordFile::WriteBlock(const void* buffer, std::size_t count) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "write", name_);
  WriteFull(fd_, buffer, count, offset_, name_);
  offset_ += static_cast<std::int64_t>(count);
}

void RecordFile::LockExclusive() {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "lock", name_);
  // The whole of any file: the range is the largest there is. Waits for the holder.
  OVERLAPPED at = At(0);
  if (!::LockFileEx(HandleOf(fd_), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at))
    ThrowWin32(::GetLastError(), "lock", name_);
}

bool RecordFile::LockRange(std::int64_t first, std::int64_t count, bool wait) {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "lock", name_);
  const auto size = static_cast<std::int64_t>(recordSize_);
  if (first < 0 || count < 1 || first > INT64_MAX / size - count)
    throw DosError(kDosSeekError, "lock", name_);
  // Locks of the handle: another open of the file, in this process too, is excluded.
  // They are mandatory on Windows: other handles cannot read or write the range either.
  OVERLAPPED at = At(first * size);
  const auto length = static_cast<std::uint64_t>(count * size);
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (::LockFileEx(HandleOf(fd_), flags, 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                   static_cast<DWORD>(length >> 32), &at))
    return true;
  const DWORD err = ::GetLastError();
  if (!wait && (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)) return false;
  ThrowWin32(err, "lock", name_);
}

void RecordFile::Sync() {
  if (fd_ < 0) throw DosError(kDosFileNotOpen, "flush", name_);
  // EINVAL: a pipe or device, which has nothing to flush.
  if (FaultInjected(FaultOp::Sync)) {
    if (errno != EINVAL) throw DosError(DosCodeFromErrno(errno), "flush", name_);
    return;
  }
  if (!::FlushFileBuffers(HandleOf(fd_))) {
    const DWORD err = ::GetLastError();
    // A pipe or device has nothing to flush.
    if (err != ERROR_INVALID_HANDLE && err != ERROR_INVALID_FUNCTION)
      ThrowWin32(err, "flush", name_);
  }
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  // Closing the handle releases its locks.
  if (::_close(fd) != 0) throw DosError(kDosFileNotOpen, "close", name_);
}

bool FileExists(const std::string& dosName) {
  const std::string path = HostPath(dosName);
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(WideFromCp437(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void DeleteFile(const std::string& dosName) {
  const std::string path = HostPath(dosName);
  if (path.empty()) throw DosError(kDosFileNotFound, "delete", dosName);
  if (!::DeleteFileW(WideFromCp437(path).c_str())) ThrowWin32(::GetLastError(), "delete", dosName);
}

void RenameFile(const std::string& fromDosName, const std::string& toDosName) {
  const std::string from = HostPath(fromDosName);
  const std::string to = HostPath(toDosName);
  if (from.empty() || to.empty()) throw DosError(kDosFileNotFound, "rename", fromDosName);
  // A plain rename refuses an existing target on Windows; this one replaces it in one
  // step and is on the disk when it returns. A target that another run has open (the
  // tool reads the MCI file for a moment) cannot be replaced until it is closed: the
  // rename is tried again for about two seconds.
  if (FaultInjected(FaultOp::Rename)) throw DosError(DosCodeFromErrno(errno), "rename", fromDosName);
  const std::wstring source = WideFromCp437(from), target = WideFromCp437(to);
  for (int attempt = 0;; ++attempt) {
    if (::MoveFileExW(source.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return;
    const DWORD err = ::GetLastError();
    if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || attempt == 40)
      ThrowWin32(err, "rename", fromDosName);
    ::Sleep(50);
  }
}

bool RenameFileIfAbsent(const std::string& fromDosName, const std::string& toDosName) {
  const std::string from = HostPath(fromDosName);
  const std::string to = HostPath(toDosName);
  if (from.empty() || to.empty()) throw DosError(kDosFileNotFound, "rename", fromDosName);
  if (FaultInjected(FaultOp::Rename))
    throw DosError(DosCodeFromErrno(errno), "rename", fromDosName);
  // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing target. The source
  // may be open: every handle of ours shares delete access.
  if (::MoveFileExW(WideFromCp437(from).c_str(), WideFromCp437(to).c_str(),
                    MOVEFILE_WRITE_THROUGH))
    return true;
  const DWORD err = ::GetLastError();
  if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) return false;
  ThrowWin32(err, "rename", fromDosName);
}

}  // namespace vext
