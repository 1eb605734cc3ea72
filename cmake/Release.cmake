# What each release states besides its version: the copyright notice, read from
# LICENSE, and the newest entry of CHANGELOG (Debian's changelog format, newest
# first), which must name project()'s version.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG)

file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE VEXT_COPYRIGHT_NOTICE REGEX "^Copyright " LIMIT_COUNT 1)
if(NOT VEXT_COPYRIGHT_NOTICE MATCHES "^Copyright \\([cC]\\) (.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
endif()
# "2026 The Vextril developers", as the copyright file's Copyright field holds it.
set(VEXT_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
set(VEXT_LICENSE_NAME "MIT")

file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG VEXT_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT VEXT_CHANGELOG_HEAD MATCHES "^${PROJECT_NAME} \\(([^)]+)\\) ")
  message(FATAL_ERROR "CHANGELOG does not begin with an entry \"${PROJECT_NAME} (VERSION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG's newest entry is version ${CMAKE_MATCH_1}, project() "
                      "says ${PROJECT_VERSION}: a release adds its entry at the top")
endif()
