# The Debian package: cpack -G DEB in the build folder.  Debian names allow
# no underscore, so the package is triangle-validity-by-sides.
set(deb_name triangle-validity-by-sides)
set(deb_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${deb_name})
# Who answers for the package: its Maintainer field, the changelog's
# signature and the copyright file's contact.  The default is a placeholder
# (example.org is reserved for that) for builds that are not releases; the
# release command passes the real one, -DTRIANGLE_MAINTAINER="Name <address>".
set(TRIANGLE_MAINTAINER "triangle_validity_by_sides maintainers <maintainers@example.org>"
  CACHE STRING "The Debian package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${TRIANGLE_MAINTAINER}")
# The home page: the .deb's Homepage and the .rpm's URL.  The release
# command refuses to run without both.
set(TRIANGLE_URL "https://example.org/triangle_validity_by_sides"
  CACHE STRING "The project's home page, for the packages")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TRIANGLE_URL}")

# The copyright file in Debian's machine-readable format, its licence text
# taken from LICENSE so that the two cannot differ.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/copyright.in)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
set(deb_files ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${deb_files}/copyright @ONLY)

# The changelog: every release of CHANGELOG.md (packaging/changelog.cmake
# read it), newest first, each an entry of changelog.in signed by the
# maintainer.  Its own folder and a target of another name keep every
# generator from taking the file and the target for one another.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/changelog.in)
file(READ ${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog_entry)
set(deb_changelog "")
foreach(n RANGE 1 ${triangle_releases})
  set(release_version ${triangle_release_${n}_version})
  set(release_date "${triangle_release_${n}_date}")
  set(release_changes "${triangle_release_${n}_changes}")
  string(CONFIGURE "${changelog_entry}" entry @ONLY)
  if(n GREATER 1)
    string(APPEND deb_changelog "\n")
  endif()
  string(APPEND deb_changelog "${entry}")
endforeach()
# Written only when it changes, so that an unchanged one is not gzipped again.
file(CONFIGURE OUTPUT ${deb_files}/changelog CONTENT "@deb_changelog@" @ONLY)
set(changelog ${deb_files}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9 -n -c ${deb_files}/changelog > ${changelog}
  DEPENDS ${deb_files}/changelog
  VERBATIM)
add_custom_target(deb_changelog ALL DEPENDS ${changelog})
# Debian's copyright file, its changelog and the lintian override are the
# project's .deb's alone: a plain install, as a distribution makes it,
# holds only the program and its manual page.
install(FILES ${deb_files}/copyright ${changelog} DESTINATION ${deb_doc}
  COMPONENT deb EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
if(triangle_static)
  set(static_override "${deb_name}: statically-linked-binary")
  if(triangle_static_pie)
    set(static_override "# As a static PIE it needs no library at all, which lintian takes for\n\
# a shared library that lacks the libraries it needs.\n\
${deb_name}: shared-library-lacks-prerequisites")
  endif()
  string(APPEND static_override " [usr/bin/triangle_validity_by_sides]")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides.in
    ${deb_files}/lintian-overrides @ONLY)
  install(FILES ${deb_files}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${deb_name} COMPONENT deb EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME ${deb_name})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tell whether three side lengths can form a triangle")
set(CPACK_PACKAGE_DESCRIPTION "triangle_validity_by_sides asks for three side lengths, reads them\n\
from standard input as whole numbers, and says whether they satisfy the\n\
triangle inequality.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build's package is for the target's architecture, which CPack
# would otherwise take from this machine, unless the preset names one.
if(CMAKE_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  find_program(DPKG_ARCHITECTURE dpkg-architecture)
  if(DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
    execute_process(
      COMMAND ${DPKG_ARCHITECTURE} -qDEB_HOST_ARCH -t ${CMAKE_LIBRARY_ARCHITECTURE}
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(WARNING "No Debian architecture for ${CMAKE_LIBRARY_ARCHITECTURE}"
      " (dpkg-architecture): set CPACK_DEBIAN_PACKAGE_ARCHITECTURE")
  endif()
endif()
# A static program depends on nothing; a dynamic one gets its libraries'.
if(NOT triangle_static)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_STRIP_FILES ON)
# Folders as Debian's are, whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
