# The project's own builds are hardened from this one list, which the
# presets switch on with TRIANGLE_HARDENING: the interface target
# triangle_hardening carries it.  It reads no flag of the packager's and
# probes nothing; a distribution builds without it and its own flags rule.
# CONTRIBUTING.md gives the reasons for each flag, and for MinGW's few.
add_library(triangle_hardening INTERFACE)
if(NOT TRIANGLE_HARDENING OR MSVC)
  return()
endif()

target_compile_options(triangle_hardening INTERFACE -Wformat -Werror=format-security)
if(NOT CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  return()
endif()
target_compile_options(triangle_hardening INTERFACE
  -fstack-protector-strong -fstack-clash-protection -fPIE)
if(NOT TRIANGLE_MUSL)
  target_compile_options(triangle_hardening INTERFACE
    "$<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=3>")
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  target_compile_options(triangle_hardening INTERFACE -fcf-protection)
endif()
target_link_options(triangle_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
if(TRIANGLE_LINK STREQUAL "dynamic")
  target_link_options(triangle_hardening INTERFACE -pie)
endif()
# The tests read the compile lines: what the build did, not what it was
# told.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
