# CHANGELOG.md is the one record of releases, in the form its header gives;
# the Debian changelog is made from it.  Its newest release must be this
# project's version, so that raising the version in project() without
# saying what changed stops here.
#
# Sets triangle_releases, the number of releases, and for each, newest
# first, triangle_release_<N>_version, _date (RFC 5322, as the Debian
# changelog wants it), _changes (the items as Debian changelog lines) and
# _items (the items as CHANGELOG.md has them, less their backquotes).
# Strings only, no lists: a change may hold a semicolon.  And
# triangle_release_date: the newest release's date, YYYY-MM-DD, for the
# manual page.
set(changelog_md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md})

function(changelog_error message)
  message(FATAL_ERROR "CHANGELOG.md: ${message}")
endfunction()

# "Tue, 15 Dec 2026 00:00:00 +0000" for 2026-12-15, into OUT.  CMake
# formats a time stamp but reads none, so the date's days since 1970 (a
# proleptic Gregorian count) go in through SOURCE_DATE_EPOCH, which
# string(TIMESTAMP) takes.  A date that does not come back the same, such
# as February 30, is no date.
function(changelog_rfc5322 out iso_date)
  string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" iso_date "${iso_date}")
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  if(m LESS 3)
    math(EXPR y "${y} - 1")
    math(EXPR m "${m} + 12")
  endif()
  math(EXPR epoch "86400 * (365 * ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + (153 * (${m} - 3) + 2) / 5 + ${d} - 719469)")
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP date "%a, %d %b %Y 00:00:00 +0000" UTC)
  string(TIMESTAMP back "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  if(NOT back STREQUAL iso_date)
    changelog_error("${iso_date} is no date")
  endif()
  set(${out} "${date}" PARENT_SCOPE)
endfunction()

file(READ ${changelog_md} text)
string(REPLACE "\r\n" "\n" text "\n${text}")
string(FIND "${text}" "\n## " start)
if(start EQUAL -1)
  changelog_error("no release; add \"## ${PROJECT_VERSION} - YYYY-MM-DD\" and its changes")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${text}" ${start} -1 rest)
string(APPEND rest "\n")

set(triangle_releases 0)
while(NOT rest STREQUAL "")
  # One release: from its heading to the next heading or the end.
  string(FIND "${rest}" "\n## " next)
  if(next EQUAL -1)
    set(release "${rest}")
    set(rest "")
  else()
    math(EXPR next "${next} + 1")
    string(SUBSTRING "${rest}" 0 ${next} release)
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()
  string(FIND "${release}" "\n" end)
  string(SUBSTRING "${release}" 0 ${end} heading)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${release}" ${end} -1 changes)
  if(NOT heading MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    changelog_error("\"${heading}\" is no release heading: \"## VERSION - YYYY-MM-DD\"")
  endif()
  set(version ${CMAKE_MATCH_1})
  set(iso_date ${CMAKE_MATCH_2})
  changelog_rfc5322(date ${iso_date})

  if(triangle_releases EQUAL 0)
    set(triangle_release_date ${iso_date})
    if(version VERSION_GREATER PROJECT_VERSION)
      changelog_error("the newest release is ${version}, but project() says "
        "${PROJECT_VERSION}: raise the version in CMakeLists.txt")
    elseif(version VERSION_LESS PROJECT_VERSION)
      changelog_error("the newest release is ${version}, but project() says "
        "${PROJECT_VERSION}: add \"## ${PROJECT_VERSION} - YYYY-MM-DD\" and its "
        "changes at the top")
    endif()
  elseif(NOT version VERSION_LESS newer_version)
    changelog_error("${version} is listed below ${newer_version}: newest first")
  elseif(NOT iso_date STRLESS newer_date)
    changelog_error("${newer_version} is dated ${newer_date}, not after "
      "${version}'s ${iso_date}")
  endif()
  set(newer_version ${version})
  set(newer_date ${iso_date})

  # The items, as Debian changelog lines: "- " becomes "  * ", an item's
  # further lines are indented to match, and blank lines go.
  string(REGEX REPLACE "\n+$" "" changes "${changes}")
  string(REGEX REPLACE "^\n+" "" changes "${changes}")
  string(REGEX REPLACE "\n\n+" "\n" changes "${changes}")
  if(changes STREQUAL "")
    changelog_error("${version} lists no change")
  endif()
  if(NOT changes MATCHES "^- ")
    changelog_error("${version}'s changes start with a line that is no \"- \" item")
  endif()
  if(changes MATCHES "\n([^ -]|-[^ ]| [^ ]|  [ ])([^\n]*)")
    changelog_error("in ${version}, \"${CMAKE_MATCH_1}${CMAKE_MATCH_2}\" "
      "neither starts an item with \"- \" nor goes on with two blanks")
  endif()
  string(REPLACE "`" "" changes "${changes}")
  set(items "${changes}")
  string(REGEX REPLACE "(^|\n)  " "\\1    " changes "${changes}")
  string(REGEX REPLACE "(^|\n)- " "\\1  * " changes "${changes}")
  string(REPEAT "[^\n]" 81 too_long)
  if(changes MATCHES "(^|\n)(${too_long}[^\n]*)")
    string(REGEX REPLACE "^  [* ] " "" line "${CMAKE_MATCH_2}")
    changelog_error("in ${version}, a line is over 78 columns, too long for "
      "the Debian changelog: \"${line}\"")
  endif()

  math(EXPR triangle_releases "${triangle_releases} + 1")
  set(triangle_release_${triangle_releases}_version ${version})
  set(triangle_release_${triangle_releases}_date "${date}")
  set(triangle_release_${triangle_releases}_changes "${changes}")
  set(triangle_release_${triangle_releases}_items "${items}")
endwhile()
