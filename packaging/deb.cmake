# The Debian package: cpack -G DEB in the build folder.  Debian names allow
# no underscore, so the package is triangle-validity-by-sides.
set(deb_name triangle-validity-by-sides)
set(deb_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/${deb_name})
set(CPACK_PACKAGE_CONTACT "triangle_validity_by_sides maintainers <maintainers@users.noreply.c-seed-4b21cefb.example>")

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
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in copyright @ONLY)

# The changelog names the same maintainer as the package.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in changelog @ONLY)
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${changelog}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${changelog}
  DESTINATION ${deb_doc})
# Only the package carries the override; a plain install has no use for it.
if(triangle_static)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${deb_name} COMPONENT deb EXCLUDE_FROM_ALL)
  set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};deb;/")
endif()

set(CPACK_PACKAGE_NAME ${deb_name})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tell whether three side lengths can form a triangle")
set(CPACK_PACKAGE_DESCRIPTION "triangle_validity_by_sides asks for three side lengths, reads them\n\
from standard input as whole numbers, and says whether they satisfy the\n\
triangle inequality.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A static program depends on nothing; a dynamic one gets its libraries'.
if(NOT triangle_static)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
