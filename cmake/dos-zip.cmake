# The DOS release, VEXT050.ZIP for 0.5.0 (the 8.3 name BBS file areas hold) and the
# same bytes as vextril-VERSION-dos.zip, made by every build of the DOS programs
# (target dos_zip): the two programs, VEXTRIL.BAT, the spool route's VEXT.BAT and
# VEXTWAIT.COM, FILE_ID.DIZ and the texts, all in 8.3 names at the top of the zip, so
# that it unpacks straight into the add-on's directory; every text with CR LF line
# ends. README.TXT is made from README.md's sections (cmake/README.TXT.in). Each
# entry carries the release's date (CHANGELOG), so two builds of one version give
# the same zip.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VEXT_DOS_DIST ${CMAKE_BINARY_DIR}/dist)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/samples/VEXTRIL.BAT
  ${CMAKE_SOURCE_DIR}/cmake/FILE_ID.DIZ.in)

# Writes text to dist/name with CR LF line ends.
function(vext_dos_text name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${VEXT_DOS_DIST}/${name} "${text}")
endfunction()

file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
vext_dos_text(LICENSE.TXT "${license}")
file(READ ${CMAKE_SOURCE_DIR}/samples/VEXTRIL.BAT batch)
vext_dos_text(VEXTRIL.BAT "${batch}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/FILE_ID.DIZ.in ${CMAKE_BINARY_DIR}/FILE_ID.DIZ.in @ONLY)
file(READ ${CMAKE_BINARY_DIR}/FILE_ID.DIZ.in diz)
vext_dos_text(FILE_ID.DIZ "${diz}")

add_custom_command(OUTPUT ${VEXT_DOS_DIST}/README.TXT
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/readme_txt.py
          ${CMAKE_SOURCE_DIR}/cmake/README.TXT.in ${CMAKE_SOURCE_DIR}/README.md
          ${PROJECT_VERSION} ${VEXT_DOS_DIST}/README.TXT
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/readme_txt.py ${CMAKE_SOURCE_DIR}/cmake/README.TXT.in
          ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "README.TXT")
file(MAKE_DIRECTORY ${VEXT_DOS_DIST}/samples)
configure_file(${CMAKE_SOURCE_DIR}/samples/sample_screen.ans ${VEXT_DOS_DIST}/samples/SAMPLE.ANS COPYONLY)

string(REPLACE "." "" version_digits "${PROJECT_VERSION}")
set(VEXT_DOS_ZIP ${CMAKE_BINARY_DIR}/VEXT${version_digits}.ZIP)
set(VEXT_DOS_LONG_ZIP ${CMAKE_BINARY_DIR}/vextril-${PROJECT_VERSION}-dos.zip)
# The order in the zip: the programs first, as a file list shows them.
set(zip_files
  ${CMAKE_BINARY_DIR}/VEXTRIL.EXE ${CMAKE_BINARY_DIR}/VEXTCFG.EXE ${VEXT_DOS_DIST}/VEXTRIL.BAT
  ${VEXT_DOS_DIST}/README.TXT ${VEXT_DOS_DIST}/LICENSE.TXT ${VEXT_DOS_DIST}/FILE_ID.DIZ
  ${VEXT_DOS_DIST}/samples/SAMPLE.ANS ${CMAKE_SOURCE_DIR}/samples/VEXT.BAT
  ${CMAKE_SOURCE_DIR}/samples/VEXTWAIT.COM)
add_custom_command(OUTPUT ${VEXT_DOS_ZIP} ${VEXT_DOS_LONG_ZIP}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/dos_zip.py ${VEXT_DOS_ZIP}
          ${CMAKE_SOURCE_DIR}/CHANGELOG ${zip_files}
  COMMAND ${CMAKE_COMMAND} -E copy ${VEXT_DOS_ZIP} ${VEXT_DOS_LONG_ZIP}
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/dos_zip.py ${CMAKE_SOURCE_DIR}/CHANGELOG ${zip_files}
  COMMENT "VEXT${version_digits}.ZIP")
add_custom_target(dos_zip ALL DEPENDS ${VEXT_DOS_ZIP} ${VEXT_DOS_LONG_ZIP})
add_dependencies(dos_zip vextril_exe vextcfg_exe)
