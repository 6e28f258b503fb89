# What a sysop gets beside the programs, and the two downloads made from it: the Debian
# package (`cpack -G DEB` in a Linux build folder) and the zip (`cpack` in a Windows one).

# The licence, as the Debian copyright file's machine-readable form wants it: the holder
# from LICENSE's first line, the text after it indented by one space, "." for a blank line.
function(kram_debian_copyright output)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT text MATCHES "^Copyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
    message(FATAL_ERROR "LICENSE does not begin with a line \"Copyright (c) <year> <holder>\"")
  endif()
  set(KRAM_COPYRIGHT "${CMAKE_MATCH_1}")
  string(REPLACE "\n\n" "\n.\n" body "${CMAKE_MATCH_2}")
  string(REPLACE "\n" "\n " body "${body}")
  set(KRAM_LICENSE_TEXT " ${body}")
  configure_file(${PROJECT_SOURCE_DIR}/packaging/deb/copyright.in ${output} @ONLY)
endfunction()

# A copy of a text file with CR LF line ends, the way Windows editors and the host game's own
# files have them; the source keeps the line ends it has.
function(kram_windows_text source output)
  file(READ ${source} text)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output} "${text}")
endfunction()

if(NOT WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/build-date.cmake)
  # The maintainer named in the package; by default whoever made the commit being built.
  if(NOT DEFINED CACHE{KRAM_MAINTAINER})
    set(kram_maintainer "kram maintainers <maintainers@kram.invalid>")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 "--format=%an <%ae>"
        OUTPUT_VARIABLE kram_author OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(kram_author MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
        set(kram_maintainer "${kram_author}")
      endif()
    endif()
    set(KRAM_MAINTAINER "${kram_maintainer}" CACHE STRING
      "The Debian package's maintainer, as \"Name <address>\"")
  endif()
  if(NOT KRAM_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
    message(WARNING "KRAM_MAINTAINER is \"${KRAM_MAINTAINER}\"; the package wants "
      "\"Name <user@host.domain>\" (-DKRAM_MAINTAINER=...)")
  endif()

  # Debian wants the manual pages and the changelog compressed, without a time stamp in the
  # gzip header so that a rebuild gives the same bytes; an installed tree elsewhere reads them
  # the same, man opens compressed pages.
  set(compressed "")
  foreach(page kram.1 kram-inspect.1)
    configure_file(man/${page}.in ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
    list(APPEND compressed man/${page})
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  configure_file(packaging/deb/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
  list(APPEND compressed doc/changelog)
  kram_debian_copyright(${PROJECT_BINARY_DIR}/doc/copyright)
  set(compressed_outputs "")
  foreach(file ${compressed})
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${file}.gz
      COMMAND gzip -9nkf ${PROJECT_BINARY_DIR}/${file}
      DEPENDS ${PROJECT_BINARY_DIR}/${file} VERBATIM)
    list(APPEND compressed_outputs ${PROJECT_BINARY_DIR}/${file}.gz)
  endforeach()
  add_custom_target(kram_compressed_docs ALL DEPENDS ${compressed_outputs})

  install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz ${PROJECT_BINARY_DIR}/doc/copyright
    README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The configuration template and a sample host folder whose files are described line by
  # line, with the INFO.0 of a local visit beside the node's INFO.2.
  install(FILES demo/KRAM.CFG.template DESTINATION ${CMAKE_INSTALL_DATADIR}/kram)
  install(DIRECTORY share/sample-host DESTINATION ${CMAKE_INSTALL_DATADIR}/kram)

  # The static programs need no library at all (see kram_link_program); lintian is told why
  # it mistakes them for shared libraries.
  if(KRAM_STATIC)
    install(FILES packaging/deb/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
      RENAME kram)
  endif()

  # cpack -G DEB in the build folder. The programs carry their own runtime, so dpkg-shlibdeps
  # finds no run-time dependency in a static build and only the C library in another.
  set(CPACK_PACKAGE_NAME kram)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "${KRAM_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Scruffy's trading post, a shop door of the Kennelia BBS game")
  # The control file's lines are kept within 80 columns; CPack makes the blank line a ".".
  set(CPACK_PACKAGE_DESCRIPTION "\
The shop that callers of the door game Kennelia visit on a bulletin board:
they buy and sell items for bones, and every trade is reported back to the
host game in its note file and its news.

kram is a native door with its own door kit: drop files (DOOR32.SYS,
DOOR.SYS, DORINFO1.DEF), an inherited telnet socket or standard input and
output, ANSI, AVATAR and plain terminals, carrier and time-limit watch, and
file locks for many nodes at once. kram-inspect shows the sysop the note
records, the play ledger and the news the shop wrote.")
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A door a board runs, not a game a user starts: its programs live in /usr/bin.
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  include(CPack)
else()
  # The sysop's download: `cpack` in the build folder makes kram-<version>-windows-x64.zip.
  # Every text file in it has CR LF ends, and the samples name Windows paths (demo/windows/
  # holds the files that differ from the Linux ones, laid out as in the zip's samples/).
  set(zip ${PROJECT_BINARY_DIR}/windows-zip)
  kram_windows_text(README.md ${zip}/README.md)
  kram_windows_text(LICENSE ${zip}/LICENSE.txt)
  file(GLOB windows_samples LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR}/demo/windows
    CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/demo/windows/*)
  foreach(file ${windows_samples})
    kram_windows_text(demo/windows/${file} ${zip}/samples/${file})
  endforeach()
  file(GLOB host_samples RELATIVE ${PROJECT_SOURCE_DIR}/share/sample-host CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/share/sample-host/*)
  foreach(file ${host_samples})
    if(EXISTS ${PROJECT_SOURCE_DIR}/demo/windows/sample-host/${file})
      kram_windows_text(demo/windows/sample-host/${file} ${zip}/samples/sample-host/${file})
    else()
      kram_windows_text(share/sample-host/${file} ${zip}/samples/sample-host/${file})
    endif()
  endforeach()
  install(DIRECTORY ${zip}/ DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME kram)
  set(CPACK_PACKAGE_FILE_NAME kram-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
