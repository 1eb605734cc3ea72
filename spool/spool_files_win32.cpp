/*
 * Looks at, reads, makes anew and locks files in the spool folder through Win32 handles. A read
 * checks the name's attributes, opens it without following a reparse point, then checks the handle
 * itself before the shared bounded read takes over; what fails on the way becomes a refusal, not
 * an exception. The lock throws instead, and keeps its handle open for the object's life, because
 * closing it gives up the lock.
 */
#include "spool/spool_files.h"

#include "spool/spool_files_common.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace vext::spool {

using detail::Refused;

namespace {

// The reparse test comes first: a junction has the directory attribute as well and would otherwise
// pass for a directory.
EntryKind KindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;  // links, junctions
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Device;
  return EntryKind::File;
}

std::string ErrorText(DWORD error) { return "Windows error " + std::to_string(error); }

std::int64_t FileTimeValue(const FILETIME& t) {
  return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

Entry Inspect(const std::filesystem::path& path) {
  // The attributes of a link itself, not of what it names.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // File times count units of 100 nanoseconds, 10000000 to the second: a difference of 25000000
  // gives 2. A write time ahead of the clock gives a negative age.
  return {KindOf(data.dwFileAttributes),
          (FileTimeValue(now) - FileTimeValue(data.ftLastWriteTime)) / 10000000};
}

PlainFile ReadPlainFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Refused(EntryKind::None, "cannot be read: " + ErrorText(::GetLastError()));
  if (KindOf(attributes) != EntryKind::File) return Refused(KindOf(attributes));
  // The link itself, should the name have become one since; what was opened is looked
  // at again.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return Refused(EntryKind::None, "cannot be read: " + ErrorText(::GetLastError()));
  PlainFile file;
  BY_HANDLE_FILE_INFORMATION info;
  // Settled before any read, which could block on a pipe; a pipe that was opened is reported as a
  // device too.
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    file = Refused(EntryKind::Device);
  } else if (!::GetFileInformationByHandle(h, &info)) {
    file = Refused(EntryKind::None, "cannot be read: " + ErrorText(::GetLastError()));
  } else if (KindOf(info.dwFileAttributes) != EntryKind::File) {
    file = Refused(KindOf(info.dwFileAttributes));
  } else if (info.nNumberOfLinks != 1) {
    file = Refused(EntryKind::File, "has another name as well (a hard link), so it is not read");
  } else if (info.nFileSizeHigh != 0 || info.nFileSizeLow > maxBytes) {
    // Either half can decide: a nonzero high half means at least 4 GiB, however small the low half
    // is.
    file = detail::TooLong(maxBytes);
  } else {
    file = detail::ReadToEnd(maxBytes, [h](char* into, std::size_t room, std::string& error) -> long long {
      DWORD n = 0;
      // At the end of the file ReadFile succeeds with n at 0, which ends the shared loop; only a
      // failed call gives -1.
      if (::ReadFile(h, into, static_cast<DWORD>(room), &n, nullptr)) return n;
      error = ErrorText(::GetLastError());
      return -1;
    });
  }
  ::CloseHandle(h);
  return file;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  // A link is removed itself, not what it names.
  if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
  // CREATE_NEW fails if the name has come back since the removal, so nothing that another put
  // there is opened.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  // From here the descriptor owns the handle, and after _fdopen the stream owns the descriptor.
  // Each failure therefore closes only the latest owner; closing both would close the handle
  // twice.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    return nullptr;
  }
  std::FILE* file = ::_fdopen(fd, "w+b");
  if (file == nullptr) ::_close(fd);
  return file;
}

long CurrentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

FolderLock::FolderLock(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kFileName;
  // The sharing flags let a second service open the file and get as far as the lock, and
  // OPEN_ALWAYS keeps the content, from which it reads the holder's number.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open the lock file " + path.string() + ": " +
                             ErrorText(::GetLastError()));
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(h, &info) || KindOf(info.dwFileAttributes) != EntryKind::File) {
    ::CloseHandle(h);
    throw std::runtime_error("the lock file " + path.string() + " is not a plain file");
  }
  // Windows' locks keep other handles from reading the bytes they cover: the lock is
  // on a byte far past the process number that the file holds. A second handle is
  // refused even in this process.
  OVERLAPPED at = {};
  // The high half counts in steps of 2^32, so the locked byte is at 4294967296. A lock may lie
  // past the end of the file without making it grow.
  at.OffsetHigh = 1;
  if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = ::GetLastError();
    std::string holder;
    if (error == ERROR_LOCK_VIOLATION) {
      char text[32] = {};
      DWORD n = 0;
      if (::ReadFile(h, text, sizeof text - 1, &n, nullptr)) holder.assign(text, n);
    }
    ::CloseHandle(h);
    if (error != ERROR_LOCK_VIOLATION)
      throw std::runtime_error("cannot lock " + path.string() + ": " + ErrorText(error));
    throw detail::HeldByAnother(dir, holder);
  }
  const std::string pid = std::to_string(CurrentProcessId()) + "\n";
  DWORD written = 0;
  // Emptied first, or "678" and its newline written over an older "12345" would leave the 5
  // behind. A failure is let pass, since the lock is already held.
  if (::SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && ::SetEndOfFile(h))
    ::WriteFile(h, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

FolderLock::~FolderLock() {
  // Not reached when the constructor throws, which is why each failure there closes the handle
  // itself.
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace vext::spool
