# The version's one home: CHANGELOG.md's newest release heading,
# "## X.Y.Z - YYYY-MM-DD", below an "## Unreleased" heading if there is
# one, which gathers the changes for the next release.  CMakeLists.txt includes this before project(),
# which takes the version from here, so a release bump is that heading
# alone.  Every package takes its date from the heading too, so that each
# build of a commit gives the same bytes.  Sets:
#   triangle_version          X.Y.Z
#   triangle_release_date     YYYY-MM-DD, the manual page's date
#   triangle_release_rfc5322  "Tue, 15 Dec 2026 00:00:00 +0000", Debian's
#   triangle_release_rpm      "Tue Dec 15 2026", the RPM recipe's
#   triangle_summary, triangle_description  the recipe's, for the .deb
#
# Run as a script, it prints the version; given RECIPE, it writes there the
# RPM recipe, which rpmbuild -ta reads from the source tarball before
# anything is configured, and so must hold the version written out
# (packaging/source-tarball puts it there):
#   cmake -P packaging/version.cmake
#   cmake -D RECIPE=FILE -P packaging/version.cmake
get_filename_component(triangle_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(changelog_md ${triangle_root}/CHANGELOG.md)
set(recipe_in ${triangle_root}/packaging/triangle_validity_by_sides.spec.in)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md} ${recipe_in})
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
if(NOT heading MATCHES "^## (([0-9]+)\\.([0-9]+)\\.([0-9]+)) - (([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))$")
  message(FATAL_ERROR "CHANGELOG.md: the newest release's heading is \"${heading}\", "
    "not \"${release_form}\"")
endif()
set(triangle_version ${CMAKE_MATCH_1})
set(triangle_release_date ${CMAKE_MATCH_5})
set(year ${CMAKE_MATCH_6})
set(dd ${CMAKE_MATCH_8})
# Without leading zeros, which math() would read as octal.
math(EXPR month "${CMAKE_MATCH_7}")
math(EXPR day "${CMAKE_MATCH_8}")

# The weekday, by Sakamoto's method: both formats of the date carry it.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR month_index "${month} - 1")
list(GET month_offsets ${month_index} offset)
set(y ${year})
if(month LESS 3)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday_index "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
list(GET weekdays ${weekday_index} weekday)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET months ${month_index} month_name)
set(triangle_release_rfc5322 "${weekday}, ${dd} ${month_name} ${year} 00:00:00 +0000")
set(triangle_release_rpm "${weekday} ${month_name} ${dd} ${year}")

file(READ ${recipe_in} text)
string(REGEX MATCH "\nSummary: *([^\n]*)" _ "${text}")
set(triangle_summary "${CMAKE_MATCH_1}")
string(REGEX MATCH "\n%description\n(.*)\n\n%prep\n" _ "${text}")
set(triangle_description "${CMAKE_MATCH_1}")

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(RECIPE)
    configure_file(${recipe_in} ${RECIPE} @ONLY)
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${triangle_version})
  endif()
endif()
