# A version is written in three places, which configure holds together:
# project(), CHANGELOG.md's newest release, and the RPM recipe, which
# rpmbuild -ta reads from the tarball before anything is configured and so
# must hold it literally.  The recipe's one %changelog entry carries the
# release's date with its weekday; every package takes its date from there
# and the manual page from CHANGELOG.md, so that each build of a commit
# gives the same bytes.  Sets:
#   triangle_release_date   YYYY-MM-DD, the manual page's date
#   triangle_release_rfc5322  "Tue, 15 Dec 2026 00:00:00 +0000", Debian's
#   triangle_summary, triangle_description  the recipe's, for the .deb
set(changelog_md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(recipe ${PROJECT_SOURCE_DIR}/packaging/triangle_validity_by_sides.spec)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md} ${recipe})

file(STRINGS ${changelog_md} heading REGEX "^## " LIMIT_COUNT 1)
if(NOT heading MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - (([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9]))$")
  message(FATAL_ERROR "CHANGELOG.md: the newest release's heading is \"${heading}\", "
    "not \"## ${PROJECT_VERSION} - YYYY-MM-DD\"")
endif()
set(triangle_release_date ${CMAKE_MATCH_2})
set(release_year ${CMAKE_MATCH_3})
set(release_month ${CMAKE_MATCH_4})
set(release_day ${CMAKE_MATCH_5})
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md: the newest release is ${CMAKE_MATCH_1}, but "
    "project() says ${PROJECT_VERSION}: add \"## ${PROJECT_VERSION} - YYYY-MM-DD\" "
    "and its changes at the top, or set project()'s VERSION")
endif()

file(READ ${recipe} text)
string(REGEX MATCH "\nVersion: *([^\n]*)" _ "${text}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/triangle_validity_by_sides.spec: Version is "
    "\"${CMAKE_MATCH_1}\", but project() says ${PROJECT_VERSION}")
endif()
string(REGEX MATCH "\nSummary: *([^\n]*)" _ "${text}")
set(triangle_summary "${CMAKE_MATCH_1}")
string(REGEX MATCH "\n%description\n(.*)\n\n%prep\n" _ "${text}")
set(triangle_description "${CMAKE_MATCH_1}")

# "* Tue Dec 15 2026 Who - 1.0.0-1", the entry's first line.
string(REGEX MATCH "\n%changelog\n([^\n]*)" _ "${text}")
set(entry "${CMAKE_MATCH_1}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(entry_ok OFF)
if(entry MATCHES "^\\* ([A-Z][a-z][a-z]) ([A-Z][a-z][a-z]) +([0-9]+) ([0-9]+) .* - ([^ ]+)-[^ -]+$")
  set(weekday ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  set(year ${CMAKE_MATCH_4})
  set(entry_version ${CMAKE_MATCH_5})
  list(FIND months ${month} month_index)
  math(EXPR month_number "${month_index} + 1")
  if(entry_version STREQUAL PROJECT_VERSION AND year EQUAL release_year AND
     month_number EQUAL release_month AND day EQUAL release_day)
    set(entry_ok ON)
  endif()
endif()
if(NOT entry_ok)
  math(EXPR month_index "${release_month} - 1")
  list(GET months ${month_index} release_month_name)
  message(FATAL_ERROR "packaging/triangle_validity_by_sides.spec: the %changelog "
    "entry is \"${entry}\", but CHANGELOG.md's newest release is ${PROJECT_VERSION} "
    "of ${triangle_release_date}: make it \"* WEEKDAY ${release_month_name} "
    "${release_day} ${release_year} NAME - ${PROJECT_VERSION}-1\"")
endif()
if(day MATCHES "^[0-9]$")
  set(day 0${day})
endif()
# The weekday is the recipe's: rpmbuild and lintian check it.
set(triangle_release_rfc5322 "${weekday}, ${day} ${month} ${year} 00:00:00 +0000")
