# What `cmake --install` puts where, and the packages cpack makes of it
# (`cpack -G TGZ`; on Linux also `cpack -G DEB`).
include(GNUInstallDirs)

set(VEXT_PROGRAMS vextril vextcfg vext-spool)
if(TARGET vext-sample-board)
  list(APPEND VEXT_PROGRAMS vext-sample-board)
endif()
install(TARGETS ${VEXT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES README.md samples/sample_screen.ans DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The batch files a DOS host runs the tool through, one folder per emulator.
install(DIRECTORY samples/dosemu2 samples/dosbox-x DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The DOS side of vext-spool: the batch file and the program it waits with (and the
# latter's source).
install(FILES samples/VEXT.BAT samples/VEXTWAIT.COM samples/vextwait.s
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/spool)
if(NOT WIN32)
  install(FILES spool/systemd/vext-spool.service DESTINATION lib/systemd/system)
endif()

if(NOT WIN32)
  # Man pages are installed compressed, as Debian keeps them (-n: no name or time
  # stamp inside, so the package is the same from one build to the next).
  set(VEXT_MAN_PAGES vextril.1 vextcfg.1 vext-sample-board.1 vext-spool.1)
  find_program(VEXT_GZIP gzip)
  set(VEXT_MAN_FILES)
  foreach(page ${VEXT_MAN_PAGES})
    set(source ${CMAKE_SOURCE_DIR}/man/${page})
    if(VEXT_GZIP)
      set(built ${CMAKE_BINARY_DIR}/man/${page})
      add_custom_command(OUTPUT ${built}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${built}
        COMMAND ${VEXT_GZIP} -9nf ${built}
        DEPENDS ${source} VERBATIM)
      list(APPEND VEXT_MAN_FILES ${built}.gz)
    else()
      list(APPEND VEXT_MAN_FILES ${source})
    endif()
  endforeach()
  add_custom_target(vext_man_pages ALL DEPENDS ${VEXT_MAN_FILES})
  install(FILES ${VEXT_MAN_FILES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# ---- Packages ----

set(VEXT_PACKAGE_CONTACT "Vextril maintainers <maintainers@vextril.invalid>"
    CACHE STRING "Maintainer named in the packages")
set(CPACK_PACKAGE_NAME vextril)
set(CPACK_PACKAGE_VENDOR "Vextril")
set(CPACK_PACKAGE_CONTACT "${VEXT_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MCI codes and user commands for the Renegade BBS")
# One string with its own line breaks: a list would lose the semicolon.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Vextril lets the sysop of a Renegade bulletin-board system define his own\n"
  "MCI codes and bind each to one of about four hundred data items of the\n"
  "host's files. vextril, run by the BBS for one caller, turns a screen full\n"
  "of codes into the caller's own screen, checks him against conditional\n"
  "levels, credits, debits, validates, messages and deletes users; vextcfg\n"
  "is the sysop's full-screen editor for its setup, codes and levels.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/" "/\\\\.git$")

if(NOT WIN32)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION comm)
  # vextcfg links ncursesw and the C++ runtime: dpkg-shlibdeps finds the packages.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# ---- Licence and changelog ----

set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_RPM_PACKAGE_LICENSE "${VEXT_LICENSE_NAME}")
if(WIN32)
  install(FILES LICENSE CHANGELOG DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  # Debian's names: copyright, the licence in the machine-readable copyright format;
  # changelog.gz, compressed as the man pages are.
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
  string(FIND "${license}" "${VEXT_COPYRIGHT_NOTICE}\n" at)
  string(LENGTH "${VEXT_COPYRIGHT_NOTICE}\n" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${license}" ${at} -1 license)
  string(STRIP "${license}" license)
  # The text as a field's continuation lines: each indented one blank, an empty one
  # written as " .".
  string(REPLACE "\n\n" "\n.\n" license "${license}")
  string(REPLACE "\n" "\n " VEXT_COPYRIGHT_LICENSE_TEXT " ${license}")
  configure_file(cmake/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

  set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
  if(VEXT_GZIP)
    add_custom_command(OUTPUT ${changelog}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/CHANGELOG ${changelog}
      COMMAND ${VEXT_GZIP} -9nf ${changelog}
      DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG VERBATIM)
    add_custom_target(vext_changelog ALL DEPENDS ${changelog}.gz)
    install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  else()
    install(FILES CHANGELOG DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME changelog)
  endif()

  # lintian's exceptions, each with its reason; the one for the static tool only
  # where it is linked so.
  if(VEXT_TOOL_LINKED_STATICALLY)
    install(FILES cmake/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
            RENAME vextril)
  endif()
endif()

include(CPack)
