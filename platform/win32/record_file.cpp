// The Win32 calls under RecordFile and TextReader, and the whole-file operations.
#include "platform/record_file.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"
#include "platform/native_file.h"
#include "platform/native_win32.h"

namespace vext {

namespace {

[[noreturn]] void ThrowWin32(DWORD err, const char* operation, const std::string& name) {
  throw DosError(DosCodeFromWin32(err), OperationText(operation, err), name);
}

native::Failure FailureOf(int code, DWORD err) { return {code, OperationText("", err), false}; }

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return at;
}

}  // namespace

namespace native {

int Open(const std::string& dosName, OpenMode mode, Failure& failure) {
  DWORD access = GENERIC_READ | GENERIC_WRITE, disposition = OPEN_EXISTING;
  switch (mode) {
    case OpenMode::ReadWrite: break;
    case OpenMode::ReadOnly: access = GENERIC_READ; break;
    case OpenMode::CreateTruncate: disposition = CREATE_ALWAYS; break;
    case OpenMode::CreateNew: disposition = CREATE_NEW; break;
  }
  int code = 0;
  DWORD err = 0;
  const int fd = OpenBinaryFd(dosName, access, disposition, &code, &err);
  if (fd < 0) {
    failure = FailureOf(code, err);
    failure.exists = mode == OpenMode::CreateNew &&
                     (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS);
  }
  return fd;
}

void CloseQuietly(int fd) noexcept { ::_close(fd); }

bool Close(int fd, Failure& failure) {
  // Closing the handle releases its locks.
  if (::_close(fd) == 0) return true;
  failure = {kDosFileNotOpen, "", false};
  return false;
}

std::int64_t Size(int fd, Failure& failure) {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(HandleOf(fd), &size)) {
    const DWORD err = ::GetLastError();
    failure = FailureOf(DosCodeFromWin32(err), err);
    return -1;
  }
  return static_cast<std::int64_t>(size.QuadPart);
}

std::int64_t DiskFileSize(int fd) {
  LARGE_INTEGER size;
  if (::GetFileType(HandleOf(fd)) != FILE_TYPE_DISK || !::GetFileSizeEx(HandleOf(fd), &size))
    return -1;
  return static_cast<std::int64_t>(size.QuadPart);
}

std::int64_t ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset,
                    Failure& failure) {
  OVERLAPPED at = At(offset);
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  DWORD got = 0;
  if (!::ReadFile(HandleOf(fd), buffer, want, &got, offset < 0 ? nullptr : &at)) {
    const DWORD err = ::GetLastError();
    if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE) return 0;
    failure = FailureOf(DosCodeOfReadError(err), err);
    return -1;
  }
  return got;
}

std::int64_t WriteAt(int fd, const void* buffer, std::size_t count, std::int64_t offset,
                     Failure& failure) {
  OVERLAPPED at = At(offset);
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  DWORD put = 0;
  if (::WriteFile(HandleOf(fd), buffer, want, &put, offset < 0 ? nullptr : &at)) return put;
  const DWORD err = ::GetLastError();
  // A read-only handle refuses writes with access denied, as DOS does.
  if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
    failure = FailureOf(DosCodeFromWin32(err), err);
  else if (err == 0)
    return 0;
  else
    failure = FailureOf(kDosDiskWriteError, err);
  return -1;
}

void Truncate(int fd, std::int64_t size) noexcept {
  FILE_END_OF_FILE_INFO end;
  end.EndOfFile.QuadPart = size;
  ::SetFileInformationByHandle(HandleOf(fd), FileEndOfFileInfo, &end, sizeof end);
}

bool LockWhole(int fd, Failure& failure) {
  // The whole of any file: the range is the largest there is. Waits for the holder.
  OVERLAPPED at = At(0);
  if (::LockFileEx(HandleOf(fd), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at)) return true;
  const DWORD err = ::GetLastError();
  failure = FailureOf(DosCodeFromWin32(err), err);
  return false;
}

LockResult LockRange(int fd, std::int64_t start, std::int64_t length, bool wait,
                     Failure& failure) {
  // Locks of the handle: another open of the file, in this process too, is excluded.
  // They are mandatory on Windows: other handles cannot read or write the range either.
  OVERLAPPED at = At(start);
  const auto bytes = static_cast<std::uint64_t>(length);
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (::LockFileEx(HandleOf(fd), flags, 0, static_cast<DWORD>(bytes & 0xFFFFFFFFu),
                   static_cast<DWORD>(bytes >> 32), &at))
    return LockResult::Locked;
  const DWORD err = ::GetLastError();
  if (!wait && (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)) return LockResult::Busy;
  failure = FailureOf(DosCodeFromWin32(err), err);
  return LockResult::Failed;
}

bool Sync(int fd, Failure& failure) {
  if (::FlushFileBuffers(HandleOf(fd))) return true;
  const DWORD err = ::GetLastError();
  // A pipe or device has nothing to flush.
  if (err == ERROR_INVALID_HANDLE || err == ERROR_INVALID_FUNCTION) return true;
  failure = FailureOf(DosCodeFromWin32(err), err);
  return false;
}

}  // namespace native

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
