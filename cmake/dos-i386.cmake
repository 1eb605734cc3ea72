# Cross-builds for DOS with the i386-elf toolchain that scripts/dos-toolchain.sh
# builds (gcc 12, newlib, libstdc++; the compiler's default is already -march=i386):
#   cmake -S . -B build/dos -DCMAKE_TOOLCHAIN_FILE=cmake/dos-i386.cmake \
#         -DVEXT_DOS_PREFIX="$(scripts/dos-toolchain.sh --prefix)"
# VEXT_DOS_PREFIX may come from the environment instead.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

if(NOT VEXT_DOS_PREFIX AND DEFINED ENV{VEXT_DOS_PREFIX})
  set(VEXT_DOS_PREFIX "$ENV{VEXT_DOS_PREFIX}")
endif()
if(NOT VEXT_DOS_PREFIX OR NOT EXISTS "${VEXT_DOS_PREFIX}/bin/i386-elf-g++")
  message(FATAL_ERROR "VEXT_DOS_PREFIX ('${VEXT_DOS_PREFIX}') is not the prefix of the "
                      "i386-elf toolchain: see scripts/dos-toolchain.sh --prefix")
endif()
set(VEXT_DOS_PREFIX "${VEXT_DOS_PREFIX}" CACHE PATH "Prefix of the i386-elf toolchain")
# try_compile's projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXT_DOS_PREFIX)

set(CMAKE_C_COMPILER "${VEXT_DOS_PREFIX}/bin/i386-elf-gcc")
set(CMAKE_CXX_COMPILER "${VEXT_DOS_PREFIX}/bin/i386-elf-g++")
# Nothing links without the program's own start-up and system calls.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH "${VEXT_DOS_PREFIX}/i386-elf")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
