# The project's Debian package: cpack -G DEB in the build folder.  Debian
# names allow no underscore, so the package is triangle-validity-by-sides.
set(deb_name triangle-validity-by-sides)
set(deb_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${deb_name})
set(deb_files ${CMAKE_CURRENT_BINARY_DIR}/packaging)
# Placeholders (example.org is reserved for that) for builds that are not
# releases; packaging/release passes the real ones.
set(TRIANGLE_MAINTAINER "triangle_validity_by_sides maintainers <maintainers@example.org>"
  CACHE STRING "The Debian package's maintainer, as Name <address>")
set(TRIANGLE_URL "https://example.org/triangle_validity_by_sides"
  CACHE STRING "The project's home page, for the packages")
set(CPACK_PACKAGE_CONTACT "${TRIANGLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TRIANGLE_URL}")

# The copyright file's licence text is LICENSE's, so the two cannot differ.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/copyright.in)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 licence)
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence " ${licence}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${deb_files}/copyright @ONLY)

# The changelog, dated as Debian's are, which date(1) writes from the
# release's day, and compressed only when the .deb's part is installed, so
# that a distribution's build makes nothing that only this .deb needs.
execute_process(COMMAND date -u -R -d ${triangle_release_date}
  OUTPUT_VARIABLE deb_date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "date -u -R -d ${triangle_release_date} failed: CHANGELOG.md's date is no day")
endif()
file(CONFIGURE OUTPUT ${deb_files}/changelog CONTENT "${deb_name} (${PROJECT_VERSION}) unstable; urgency=medium

  * CHANGELOG.md says what each version changed.

 -- ${TRIANGLE_MAINTAINER}  ${deb_date}
")
# These and the lintian override are the project's .deb's alone: a plain
# install, as a distribution makes it, holds the program and its page only.
install(FILES ${deb_files}/copyright DESTINATION ${deb_doc} COMPONENT deb EXCLUDE_FROM_ALL)
install(CODE "
  set(changelog \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${deb_doc}/changelog.gz\")
  execute_process(COMMAND \"${GZIP}\" -9 -n -c \"${deb_files}/changelog\"
    OUTPUT_FILE \"\${changelog}\" COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD \"\${changelog}\" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
" COMPONENT deb EXCLUDE_FROM_ALL)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
set(static_program "[usr/bin/triangle_validity_by_sides]")
if(TRIANGLE_LINK STREQUAL "static")
  set(static_override "${deb_name}: statically-linked-binary ${static_program}")
elseif(TRIANGLE_LINK STREQUAL "static-pie")
  set(static_override "# As a static PIE it needs no library at all, which lintian takes for\n\
# a shared library that lacks the libraries it needs (Debian 12's and\n\
# 13's lintian) or names a static program (newer ones).\n\
${deb_name}: shared-library-lacks-prerequisites ${static_program}\n\
${deb_name}: statically-linked-binary ${static_program}")
endif()
if(static_override)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides.in
    ${deb_files}/lintian-overrides @ONLY)
  install(FILES ${deb_files}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${deb_name} COMPONENT deb EXCLUDE_FROM_ALL)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

set(CPACK_PACKAGE_NAME ${deb_name})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tell whether three side lengths can form a triangle")
set(CPACK_PACKAGE_DESCRIPTION "triangle_validity_by_sides asks for three side lengths, reads them from
standard input as whole numbers, and says whether they satisfy the
triangle inequality.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Folders as Debian's are, whatever the packager's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
