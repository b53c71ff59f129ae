# The source tarball, for a release:
#   cpack --config build/CPackSourceConfig.cmake -G TGZ
# makes triangle_validity_by_sides-VERSION.tar.gz, one folder of that name
# holding the source tree as git holds it.  CPack stamps every file with
# SOURCE_DATE_EPOCH where it is set, so the same sources and epoch make the
# same bytes.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
# The patterns below reach the CPack configuration as written.
set(CPACK_VERBATIM_VARIABLES ON)

# Each folder as a regular expression that matches it literally.
foreach(kind SOURCE BINARY)
  string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" ${kind}_root "${PROJECT_${kind}_DIR}")
endforeach()
# Left out: git's own files and the build folders that .gitignore names
# (build/, build-*/), with this build's folder wherever it is.  CI checks
# that the tarball holds exactly what git holds, so the two cannot drift.
set(CPACK_SOURCE_IGNORE_FILES
  "^${SOURCE_root}/\\.git(/|$)"
  "^${SOURCE_root}/build(-[^/]*)?(/|$)"
  "^${BINARY_root}(/|$)")
