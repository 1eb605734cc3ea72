/*
 * Bridges CP437 names and DOS error codes to the wide-character Win32 calls. OpenBinaryFd takes a
 * name through HostPath and WideFromCp437 to CreateFileW and returns a C library descriptor;
 * HandleOf gets back the handle beneath it for direct Win32 calls. Win32 errors become DOS codes
 * through one table, whose answer DosCodeOfReadError adjusts for reading.
 */
#include "platform/native_win32.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "platform/cp437.h"
#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/fault_injection.h"

namespace vext {

namespace {

struct Win32ToDos {
  DWORD err;
  int dos;
};

// Win32's first codes are DOS's own; the rest are the nearest DOS answer. Anything
// not listed is access denied, as in the errno table.
constexpr Win32ToDos kWin32Table[] = {
    {ERROR_FILE_NOT_FOUND, kDosFileNotFound},
    {ERROR_PATH_NOT_FOUND, kDosPathNotFound},
    {ERROR_INVALID_NAME, kDosPathNotFound},
    {ERROR_BAD_PATHNAME, kDosPathNotFound},
    {ERROR_INVALID_DRIVE, kDosPathNotFound},
    {ERROR_BAD_NETPATH, kDosPathNotFound},
    {ERROR_BAD_NET_NAME, kDosPathNotFound},
    {ERROR_FILENAME_EXCED_RANGE, kDosPathNotFound},
    {ERROR_DIRECTORY, kDosPathNotFound},
    {ERROR_TOO_MANY_OPEN_FILES, kDosTooManyOpenFiles},
    {ERROR_ACCESS_DENIED, kDosAccessDenied},
    {ERROR_SHARING_VIOLATION, kDosAccessDenied},
    {ERROR_LOCK_VIOLATION, kDosAccessDenied},
    {ERROR_WRITE_PROTECT, kDosAccessDenied},
    {ERROR_HANDLE_EOF, kDosReadPastEnd},
    {ERROR_DISK_FULL, kDosDiskWriteError},
    {ERROR_HANDLE_DISK_FULL, kDosDiskWriteError},
    // Device errors: the disk write error here, the read error on the read paths.
    {ERROR_WRITE_FAULT, kDosDiskWriteError},
    {ERROR_READ_FAULT, kDosDiskWriteError},
    {ERROR_CRC, kDosDiskWriteError},
    {ERROR_NOT_READY, kDosDiskWriteError},
    {ERROR_GEN_FAILURE, kDosDiskWriteError},
    {ERROR_IO_DEVICE, kDosDiskWriteError},
    {ERROR_INVALID_HANDLE, kDosFileNotOpen},
};

}  // namespace

std::wstring WideFromCp437(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) {
    const auto b = static_cast<std::uint8_t>(c);
    // One byte becomes one wchar_t, so the length stays the same. Bytes below 0x80, control
    // characters among them, keep their value.
    wide += b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(Cp437ToUnicode(b));
  }
  return wide;
}

std::string Cp437FromWide(std::wstring_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    if (c < 0x80) {
      narrow += static_cast<char>(c);
    } else {
      const int b = UnicodeToCp437(static_cast<char32_t>(c));
      // A result below 0x80 counts as no match. The '?' cannot be turned back, so a name converted
      // this way no longer finds its file.
      narrow += b >= 0x80 ? static_cast<char>(b) : '?';
    }
  }
  return narrow;
}

int DosCodeFromWin32(DWORD err) {
  for (const auto& entry : kWin32Table) {
    if (entry.err == err) return entry.dos;
  }
  return kDosAccessDenied;
}

std::string OperationText(const char* operation, DWORD err) {
  std::string text = operation;
  if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
    text += ", the file is in use by another program";
  return text;
}

int DosCodeOfReadError(DWORD err) {
  const int code = DosCodeFromWin32(err);
  // The table answers device errors with the write code: ERROR_NOT_READY arrives as
  // kDosDiskWriteError and leaves as kDosDiskReadError. Other codes pass unchanged.
  return code == kDosDiskWriteError ? kDosDiskReadError : code;
}

// Returns a descriptor that owns the handle, or -1 with *code and *err set. On success neither is
// written, so test the result first. An *err of 0 with -1 means an injected fault, whose code
// comes from errno.
int OpenBinaryFd(const std::string& dosName, DWORD access, DWORD disposition, int* code,
                 DWORD* err) {
  const std::string path = HostPath(dosName);
  if (FaultInjected(FaultOp::Open)) {
    *err = 0;
    *code = DosCodeFromErrno(errno);
    return -1;
  }
  // A program that opened the file denying that makes this open fail (error 32). A
  // directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS: access denied.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  // An empty path, as HostPath gives for a name with a NUL byte, is answered as file not found
  // without asking Windows.
  HANDLE h = path.empty() ? INVALID_HANDLE_VALUE
                          : ::CreateFileW(WideFromCp437(path).c_str(), access, kShareAll,
                                          nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *err = path.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError();
    *code = DosCodeFromWin32(*err);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(h);
    *err = ERROR_TOO_MANY_OPEN_FILES;
    *code = kDosTooManyOpenFiles;
  }
  return fd;
}

// The descriptor still owns the handle: end it with _close, not CloseHandle.
HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace vext
