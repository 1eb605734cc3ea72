#include "spool/spool_files.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace vext::spool {

namespace {

EntryKind KindOf(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::Link;  // links, junctions
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::Device;
  return EntryKind::File;
}

std::string WhyNot(EntryKind kind) {
  switch (kind) {
    case EntryKind::Directory: return "is a directory";
    case EntryKind::Link: return "is a link, which is not followed";
    case EntryKind::Pipe: return "is a named pipe";
    case EntryKind::Device: return "is a device";
    case EntryKind::None: return "is gone";
    default: return "is not a plain file";
  }
}

std::string ErrorText(DWORD error) { return "Windows error " + std::to_string(error); }

PlainFile Refused(EntryKind kind, std::string why) { return {std::nullopt, kind, std::move(why)}; }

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
  return {KindOf(data.dwFileAttributes),
          (FileTimeValue(now) - FileTimeValue(data.ftLastWriteTime)) / 10000000};
}

PlainFile ReadPlainFile(const std::filesystem::path& path, std::size_t maxBytes) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return Refused(EntryKind::None, "cannot be read: " + ErrorText(::GetLastError()));
  if (KindOf(attributes) != EntryKind::File) return Refused(KindOf(attributes), WhyNot(KindOf(attributes)));
  // The link itself, should the name have become one since; what was opened is looked
  // at again.
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return Refused(EntryKind::None, "cannot be read: " + ErrorText(::GetLastError()));
  PlainFile file;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(h) != FILE_TYPE_DISK) {
    file = Refused(EntryKind::Device, WhyNot(EntryKind::Device));
  } else if (!::GetFileInformationByHandle(h, &info)) {
    file = Refused(EntryKind::None, "cannot be read: " + ErrorText(::GetLastError()));
  } else if (KindOf(info.dwFileAttributes) != EntryKind::File) {
    file = Refused(KindOf(info.dwFileAttributes), WhyNot(KindOf(info.dwFileAttributes)));
  } else if (info.nNumberOfLinks != 1) {
    file = Refused(EntryKind::File, "has another name as well (a hard link), so it is not read");
  } else if (info.nFileSizeHigh != 0 || info.nFileSizeLow > maxBytes) {
    file = Refused(EntryKind::File, "is longer than " + std::to_string(maxBytes) + " bytes");
  } else {
    std::string bytes(maxBytes + 1, '\0');
    std::size_t got = 0;
    for (;;) {
      DWORD n = 0;
      if (!::ReadFile(h, bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &n, nullptr)) {
        file = Refused(EntryKind::File, "cannot be read: " + ErrorText(::GetLastError()));
        break;
      }
      got += n;
      if (n == 0 || got == bytes.size()) {
        if (got > maxBytes) {
          file = Refused(EntryKind::File, "is longer than " + std::to_string(maxBytes) + " bytes");
        } else {
          bytes.resize(got);
          file = {std::move(bytes), EntryKind::File, {}};
        }
        break;
      }
    }
  }
  ::CloseHandle(h);
  return file;
}

std::FILE* CreateNewFile(const std::filesystem::path& path) {
  // A link is removed itself, not what it names.
  if (!::DeleteFileW(path.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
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
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r')) holder.pop_back();
    const bool number = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
    throw FolderInUse(dir.string() + " is served already by " +
                      (number ? "vext-spool process " + holder : std::string("another vext-spool")) +
                      "; this one ends without touching it");
  }
  const std::string pid = std::to_string(CurrentProcessId()) + "\n";
  DWORD written = 0;
  if (::SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && ::SetEndOfFile(h))
    ::WriteFile(h, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

FolderLock::~FolderLock() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace vext::spool
