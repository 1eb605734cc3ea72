// The system the programs are built for, where what they say to the sysop differs:
// DOS's command forms and README.TXT, a Windows console, a POSIX terminal and its
// manual pages. The DOS build defines VEXT_DOS_BUILD (CMakeLists.txt).
#pragma once

namespace vext {

enum class PlatformKind { Posix, Windows, Dos };

#if defined(VEXT_DOS_BUILD)
inline constexpr PlatformKind kPlatform = PlatformKind::Dos;
#elif defined(_WIN32)
inline constexpr PlatformKind kPlatform = PlatformKind::Windows;
#else
inline constexpr PlatformKind kPlatform = PlatformKind::Posix;
#endif

}  // namespace vext
