# The version's one home: CHANGELOG.md's newest release heading,
# "## X.Y.Z - YYYY-MM-DD", below an "## Unreleased" heading if there is one.
# The packages take their date from it too, so that each build of a commit
# gives the same bytes.  Sets triangle_version and triangle_release_date;
# run as a script (cmake -P packaging/version.cmake), it prints the version.
get_filename_component(triangle_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(changelog_md ${triangle_root}/CHANGELOG.md)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md})
endif()

file(STRINGS ${changelog_md} headings REGEX "^## " LIMIT_COUNT 2)
list(GET headings 0 heading)
set(release_form "## X.Y.Z - YYYY-MM-DD")
if(heading STREQUAL "## Unreleased")
  set(heading "")
  list(LENGTH headings count)
  if(count EQUAL 2)
    list(GET headings 1 heading)
  endif()
else()
  string(APPEND release_form "\" or \"## Unreleased")
endif()
if(NOT heading MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the newest release's heading is \"${heading}\", "
    "not \"${release_form}\"")
endif()
set(triangle_version ${CMAKE_MATCH_1})
set(triangle_release_date ${CMAKE_MATCH_2})

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${triangle_version})
endif()
