// What the Win32 files of the platform layer share: names between the system's CP437
// bytes and the UTF-16 of the Win32 API, and Win32 error codes as DOS error numbers.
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

// The DOS error number of Win32 error err (one table, in native_win32.cpp).
int DosCodeFromWin32(DWORD err);
// The operation named in the report line; a file another program holds open or
// locked says so, since its DOS number (5) alone reads like a permission problem.
std::string OperationText(const char* operation, DWORD err);

}  // namespace vext
