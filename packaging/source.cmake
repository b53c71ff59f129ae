# The source tarball, for a release:
#   cpack --config build/CPackSourceConfig.cmake -G TGZ
# makes triangle_validity_by_sides-VERSION.tar.gz, one folder of that name
# holding the source tree less what git ignores (the patterns of the top
# .gitignore), git's own files and this build's folder.  CPack stamps every
# file with SOURCE_DATE_EPOCH where it is set, so the same sources and
# epoch make the same bytes.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
# The patterns below reach the CPack configuration as written.
set(CPACK_VERBATIM_VARIABLES ON)

# PATH as a regular expression that matches it literally.
function(source_regex_escape out path)
  string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

source_regex_escape(source_root "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_IGNORE_FILES "^${source_root}/\\.git(/|$)")
# A build folder inside the sources need not be named in .gitignore.
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE binary_in_source)
if(binary_in_source)
  source_regex_escape(binary_root "${PROJECT_BINARY_DIR}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${binary_root}(/|$)")
endif()

# .gitignore's patterns as regular expressions on full paths: a pattern with
# a slash before its end is taken from the top, one without at any depth;
# a trailing slash means a folder; * and ? match within one name.
set(gitignore ${PROJECT_SOURCE_DIR}/.gitignore)
if(EXISTS ${gitignore})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${gitignore})
  file(STRINGS ${gitignore} patterns)
  foreach(pattern IN LISTS patterns)
    string(STRIP "${pattern}" pattern)
    if(pattern STREQUAL "" OR pattern MATCHES "^#")
      continue()
    endif()
    if(pattern MATCHES "^!|\\*\\*|\\[")
      message(FATAL_ERROR ".gitignore: \"${pattern}\": the source tarball "
        "(packaging/source.cmake) takes no !, ** or [...] patterns")
    endif()
    set(tail "(/|$)")
    if(pattern MATCHES "/$")
      set(tail "/")
      string(REGEX REPLACE "/$" "" pattern "${pattern}")
    endif()
    set(depth "(.*/)?")
    if(pattern MATCHES "/")
      set(depth "")
      string(REGEX REPLACE "^/" "" pattern "${pattern}")
    endif()
    source_regex_escape(pattern "${pattern}")
    string(REPLACE "\\*" "[^/]*" pattern "${pattern}")
    string(REPLACE "\\?" "[^/]" pattern "${pattern}")
    list(APPEND CPACK_SOURCE_IGNORE_FILES "^${source_root}/${depth}${pattern}${tail}")
  endforeach()
endif()
