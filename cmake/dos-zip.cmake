# The DOS release, vextril-VERSION-dos.zip (`cpack -G ZIP` in the DOS build;
# scripts/dos-build.sh makes it): the two programs, the spool route's VEXT.BAT and
# VEXTWAIT.COM, and the texts, all in 8.3 names at the top of the zip, so that it
# unpacks straight into the add-on's directory; every text with CR LF line ends.

set(VEXT_DOS_DIST ${CMAKE_BINARY_DIR}/dist)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE)

# Writes text to dist/name with CR LF line ends.
function(vext_dos_text name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${VEXT_DOS_DIST}/${name} "${text}")
endfunction()

# The README's sections that concern a DOS machine, each between its markers.
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
set(dos_readme "Vextril ${PROJECT_VERSION} for DOS\n=====================\n\n")
foreach(section dos dos-build spool)
  string(FIND "${readme}" "<!-- section: ${section} -->\n" begin)
  string(FIND "${readme}" "<!-- /section: ${section} -->" end)
  if(begin LESS 0 OR end LESS begin)
    message(FATAL_ERROR "README.md has no section '${section}' for README.TXT")
  endif()
  string(LENGTH "<!-- section: ${section} -->\n" marker)
  math(EXPR begin "${begin} + ${marker}")
  math(EXPR length "${end} - ${begin}")
  string(SUBSTRING "${readme}" ${begin} ${length} part)
  string(APPEND dos_readme "${part}\n")
endforeach()
vext_dos_text(README.TXT "${dos_readme}")
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
vext_dos_text(LICENSE.TXT "${license}")
file(READ ${CMAKE_SOURCE_DIR}/samples/VEXTRIL.BAT batch)
vext_dos_text(VEXTRIL.BAT "${batch}")

install(FILES ${CMAKE_BINARY_DIR}/VEXTRIL.EXE ${CMAKE_BINARY_DIR}/VEXTCFG.EXE
        ${VEXT_DOS_DIST}/VEXTRIL.BAT ${VEXT_DOS_DIST}/README.TXT ${VEXT_DOS_DIST}/LICENSE.TXT
        ${CMAKE_SOURCE_DIR}/samples/VEXT.BAT ${CMAKE_SOURCE_DIR}/samples/VEXTWAIT.COM
        DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/samples/sample_screen.ans DESTINATION . RENAME SAMPLE.ANS)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vextril)
set(CPACK_PACKAGE_FILE_NAME vextril-${PROJECT_VERSION}-dos)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES OFF)
include(CPack)
