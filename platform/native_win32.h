// What the Win32 files of the platform layer share: names between the system's CP437
// bytes and the UTF-16 of the Win32 API, Win32 error codes as DOS error numbers, and
// the open of a data file.
#pragma once

#include <windows.h>
// <windows.h> turns these into macros that would rename the platform's own functions.
#undef DeleteFile
#undef Beep

#include <string>
#include <string_view>

namespace vext {

// CP437 bytes to UTF-16 and back; a character CP437 has no byte for becomes '?'.
std::wstring WideFromCp437(std::string_view text);
std::string Cp437FromWide(std::wstring_view text);

// The DOS error number of Win32 error err (one table, in win32/native_win32.cpp).
int DosCodeFromWin32(DWORD err);
// The operation named in the report line; a file another program holds open or
// locked says so, since its DOS number (5) alone reads like a permission problem.
std::string OperationText(const char* operation, DWORD err);
// The DOS error number of a failed read: a device error is the disk read error, not
// the write error of the table.
int DosCodeOfReadError(DWORD err);

// Opens or creates dosName in binary mode, sharing everything with other programs
// (they may read, write, rename and delete it while it is open, as on POSIX). The C
// run-time descriptor, or -1 with the DOS code in *code and the Win32 error in *err
// (0 for an injected fault).
int OpenBinaryFd(const std::string& dosName, DWORD access, DWORD disposition, int* code,
                 DWORD* err);
// The Win32 handle of a C run-time descriptor.
HANDLE HandleOf(int fd);

}  // namespace vext
