# A distribution's RPM recipe, which rpmbuild -ta finds in the source
# tarball, names the version too, in Version and in its newest %changelog
# entry: both must be project()'s.
set(rpm_spec ${CMAKE_CURRENT_LIST_DIR}/triangle_validity_by_sides.spec)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${rpm_spec})
file(STRINGS ${rpm_spec} spec_version REGEX "^Version:")
string(REGEX REPLACE "^Version:[ \t]*" "" spec_version "${spec_version}")
file(STRINGS ${rpm_spec} spec_entry REGEX "^\\* " LIMIT_COUNT 1)
string(REGEX REPLACE ".* - ([^ -]+)-[^ -]+$" "\\1" spec_entry "${spec_entry}")
if(NOT spec_version STREQUAL PROJECT_VERSION OR NOT spec_entry STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/triangle_validity_by_sides.spec: Version is "
    "'${spec_version}' and the newest %changelog entry '${spec_entry}', but "
    "project() says ${PROJECT_VERSION}")
endif()

# The RPM package's build file, for packaging/release: build/packaging/
# triangle_validity_by_sides.rpmbuild, with every release of CHANGELOG.md
# (packaging/changelog.cmake read it) as its changelog.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/rpm.in)
set(rpm_changelog "")
foreach(n RANGE 1 ${triangle_releases})
  # "Tue, 15 Dec 2026 ..." as RPM dates it: "Tue Dec 15 2026".
  string(REGEX REPLACE "^([A-Za-z]+), ([0-9]+) ([A-Za-z]+) ([0-9]+) .*" "\\1 \\3 \\2 \\4"
    date "${triangle_release_${n}_date}")
  if(n GREATER 1)
    string(APPEND rpm_changelog "\n\n")
  endif()
  string(APPEND rpm_changelog "* ${date} ${TRIANGLE_MAINTAINER} - "
    "${triangle_release_${n}_version}-1\n${triangle_release_${n}_items}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/rpm.in
  ${CMAKE_CURRENT_BINARY_DIR}/packaging/triangle_validity_by_sides.rpmbuild @ONLY)
