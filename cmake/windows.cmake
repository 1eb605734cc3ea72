# The native Windows build (mingw-w64, see cmake/mingw-*.cmake), and the choice of
# files by platform: platform/ builds its folder VEXT_PLATFORM_DIR; in every other
# folder, on Windows every X_win32.cpp (X_win32_test.cpp) takes the place of X.cpp
# (X_test.cpp), and elsewhere the _win32 files are left out.

if(VEXT_DOS)
  set(VEXT_PLATFORM_DIR dos)
elseif(WIN32)
  set(VEXT_PLATFORM_DIR win32)
else()
  set(VEXT_PLATFORM_DIR posix)
endif()

function(vext_select_platform_files var)
  set(files ${${var}})
  if(WIN32)
    foreach(f ${files})
      if(f MATCHES "^(.*)_win32(_test)?\\.cpp$")
        list(REMOVE_ITEM files "${CMAKE_MATCH_1}${CMAKE_MATCH_2}.cpp")
      endif()
    endforeach()
  else()
    list(FILTER files EXCLUDE REGEX "_win32(_test)?\\.cpp$")
  endif()
  set(${var} ${files} PARENT_SCOPE)
endfunction()

# Where the Windows tests make their files: not on drive C:, which the test board
# maps to them (Z: is the Unix root under wine).
set(VEXT_WINDOWS_TEST_TEMP "Z:\\tmp" CACHE STRING "Directory for the Windows tests' files")

if(WIN32)
  # Two exes and nothing else to ship: the C and C++ runtimes are linked in.
  add_link_options(-static)
  # Windows 7 and later; the Unicode entry points of the API.
  add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE
                          WIN32_LEAN_AND_MEAN NOMINMAX)
  if(VEXT_SANITIZE)
    message(FATAL_ERROR "The sanitizers are not available for the Windows build")
  endif()
  # The zip unpacks into the add-on's directory: the exes at its top, the documents in
  # doc\.
  set(CMAKE_INSTALL_BINDIR . CACHE PATH "Programs, in the package")
  set(CMAKE_INSTALL_DOCDIR doc CACHE PATH "Documents, in the package")
endif()

# GoogleTest built from source for the target; one ctest entry per test program, as
# every wine start costs a second.
macro(vext_windows_tests)
  if(NOT TARGET GTest::gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
endmacro()
