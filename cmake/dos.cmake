# The DOS programs (configure with -DVEXT_DOS=ON and the toolchain file
# cmake/dos-i386.cmake; scripts/dos-build.sh does both). Each is the start-up's MZ
# stub (platform/dos/startup/, nasm) followed by the flat 32-bit image that the cross
# gcc links from address 0 (platform/dos/vx32.ld, crt0.S), newlib and libstdc++.

enable_language(ASM)
find_program(VEXT_NASM nasm REQUIRED)

# The run-time under newlib and main: linked into each program whole, since newlib's
# archive, which calls the system calls, comes after every library of ours.
set(VEXT_DOS_RUNTIME_SRC ${CMAKE_SOURCE_DIR}/platform/dos/crt0.S
    ${CMAKE_SOURCE_DIR}/platform/dos/start.cpp ${CMAKE_SOURCE_DIR}/platform/dos/syscalls.cpp
    ${CMAKE_SOURCE_DIR}/platform/dos/memchr.cpp)
list(REMOVE_ITEM PLATFORM_SRC ${VEXT_DOS_RUNTIME_SRC})
add_library(vext_dos_runtime OBJECT ${VEXT_DOS_RUNTIME_SRC})
target_include_directories(vext_dos_runtime PRIVATE ${CMAKE_SOURCE_DIR})
# The stack, the least heap the programs run with, and the most memory they take.
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/dos/crt0.S PROPERTIES
  COMPILE_DEFINITIONS "VX_STACK_SIZE=262144;VX_MIN_HEAP=1048576;VX_MAX_MEMORY=33554432")

# g++ on glibc gives every POSIX name; newlib only when asked.
add_compile_definitions(_GNU_SOURCE)
# For size, across the libraries too (link-time optimization): DOS reads the whole EXE
# from disk at every start (bench/dos.sh).
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
# For speed where the programs spend their time: every glyph of the console's text,
# and P's scan (bench/dos.sh: P 15 % faster, the start-up 8 %, for 6 KB).
set_source_files_properties(${CMAKE_SOURCE_DIR}/platform/dos/console_stream.cpp
  ${CMAKE_SOURCE_DIR}/platform/console.cpp ${CMAKE_SOURCE_DIR}/platform/cp437.cpp
  ${CMAKE_SOURCE_DIR}/tool/process_text.cpp ${CMAKE_SOURCE_DIR}/platform/dos/memchr.cpp
  PROPERTIES COMPILE_OPTIONS -O2)
add_compile_options(-ffunction-sections -fdata-sections)
# The same program from any build directory: no path of the tree reaches the image
# (the link-time optimizer compiles again at the link, with the link's options).
set(VEXT_DOS_PREFIX_MAPS -ffile-prefix-map=${CMAKE_SOURCE_DIR}=/vextril
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=/vextril/build)
add_compile_options(${VEXT_DOS_PREFIX_MAPS})
add_link_options(${VEXT_DOS_PREFIX_MAPS})
set(VEXT_TESTS OFF CACHE BOOL "" FORCE)

set(VEXT_DOS_STUB ${CMAKE_BINARY_DIR}/STUB.EXE)
file(GLOB VEXT_DOS_STUB_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/dos/startup/*.asm
     ${CMAKE_SOURCE_DIR}/platform/dos/startup/*.inc)
add_custom_command(OUTPUT ${VEXT_DOS_STUB}
  COMMAND ${VEXT_NASM} -f bin -I${CMAKE_SOURCE_DIR}/platform/dos/startup/
          -o ${VEXT_DOS_STUB} ${CMAKE_SOURCE_DIR}/platform/dos/startup/stub.asm
  DEPENDS ${VEXT_DOS_STUB_SRC}
  COMMENT "The DOS start-up")

# target: an executable target already defined; exe: the DOS name without .EXE.
function(vext_dos_program target exe)
  target_link_libraries(${target} PRIVATE vext_dos_runtime)
  # The sections per function again for the code the link-time optimizer writes: what
  # is unused is dropped, and the map names every function (a fault's address).
  target_link_options(${target} PRIVATE -ffunction-sections -fdata-sections -nostartfiles -static
    -T ${CMAKE_SOURCE_DIR}/platform/dos/vx32.ld -Wl,--gc-sections
    -Wl,-Map=${CMAKE_BINARY_DIR}/${exe}.MAP -Wl,--no-warn-rwx-segments)
  # crt0.o holds the header and the entry; it must come first and never be dropped.
  target_link_options(${target} PRIVATE -Wl,--undefined=vx32_header -Wl,--undefined=vx_start)
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/dos/vx32.ld)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${exe}.EXE
    COMMAND ${CMAKE_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/${exe}.BIN
    COMMAND ${CMAKE_COMMAND} -E cat ${VEXT_DOS_STUB} ${CMAKE_BINARY_DIR}/${exe}.BIN
            > ${CMAKE_BINARY_DIR}/${exe}.EXE
    DEPENDS ${target} ${VEXT_DOS_STUB}
    COMMENT "${exe}.EXE")
  add_custom_target(${target}_exe ALL DEPENDS ${CMAKE_BINARY_DIR}/${exe}.EXE)
endfunction()
