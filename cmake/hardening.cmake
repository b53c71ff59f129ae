# Debian's hardening flags (dpkg-buildflags with hardening=+all) on the
# interface target triangle_hardening, each only where the toolchain takes
# it.  Relocation read-only, binding now and PIE are ELF matters, and the
# control-flow notes are x86's.  MinGW's stack protector and fortified
# functions live in gcc's libssp, one more library (a DLL unless linked
# statically), and Windows probes its stacks anyway: on Windows only the
# format warnings are left.
#
# triangle_link_static(TARGET) links a hardened TARGET statically: as a
# static PIE where the toolchain makes one, else as a plain static program.
#
# The packager's flags (CXXFLAGS and LDFLAGS, or the CMAKE_*_FLAGS they
# set) decide wherever they speak: a flag is added only where they name
# neither it nor its opposite, so that their _FORTIFY_SOURCE level, say,
# stands.  With TRIANGLE_HARDENING off the target stays empty and static
# programs are plain -static: the packager's flags are the only ones.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CMakePushCheckState)

add_library(triangle_hardening INTERFACE)
set(triangle_static_pie OFF)

function(triangle_link_static target)
  set_target_properties(${target} PROPERTIES TRIANGLE_LINK_STATIC ON)
  if(MSVC)
    set_target_properties(${target} PROPERTIES
      MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
  elseif(triangle_static_pie)
    target_link_options(${target} PRIVATE -static-pie)
  else()
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

if(NOT TRIANGLE_HARDENING)
  return()
endif()

set(hardening_elf OFF)
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  set(hardening_elf ON)
endif()

string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
set(packager_compile_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}} ")
set(packager_link_flags " ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${build_type}} ")

# Whether the packager's FLAGS match REGEX, into RESULT.
function(packager_says result flags regex)
  if("${${flags}}" MATCHES "${regex}")
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# Adds each compile flag the compiler takes and the packager's compile
# flags do not speak of, with or without "no-".
function(harden_compile)
  foreach(flag IN LISTS ARGN)
    string(REGEX REPLACE "^-([fW])(error=)?" "" topic "${flag}")
    string(REGEX REPLACE "-(strong|all|explicit)$" "" topic "${topic}")
    packager_says(spoken packager_compile_flags "[ ,]-[fW](no-)?(error=)?${topic}[-= ]")
    if(spoken)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "cxx_takes${flag}" takes)
    check_cxx_compiler_flag(${flag} ${takes})
    if(${takes})
      target_compile_options(triangle_hardening INTERFACE ${flag})
    endif()
  endforeach()
endfunction()

# Whether a program built with COMPILE_FLAGS (a string) and linked with
# LINK_OPTIONS (a list) links, into RESULT.
function(hardening_links result compile_flags link_options)
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_FLAGS "${compile_flags}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link_options})
  check_cxx_source_compiles("int main() { return 0; }" ${result})
  cmake_pop_check_state()
endfunction()

# Whether -static-pie makes a static PIE, into RESULT.  Some drivers take
# the flag and ignore it (Debian's GCC for ARM), linking a dynamic PIE
# instead: a program that names a loader is none.
function(static_pie_links result)
  if(DEFINED CACHE{${result}})
    return()
  endif()
  set(program ${CMAKE_BINARY_DIR}/CMakeFiles/static_pie_check)
  try_compile(links SOURCE_FROM_CONTENT check.cpp "int main() { return 0; }"
    COMPILE_DEFINITIONS -fPIE LINK_OPTIONS -static-pie
    COPY_FILE ${program} NO_CACHE)
  set(static_pie 0)
  if(links AND CMAKE_READELF)
    execute_process(COMMAND ${CMAKE_READELF} -l ${program}
      OUTPUT_VARIABLE headers RESULT_VARIABLE status)
    if(status EQUAL 0 AND NOT headers MATCHES "INTERP")
      set(static_pie 1)
    endif()
  endif()
  message(STATUS "Static PIE: ${static_pie}")
  set(${result} ${static_pie} CACHE INTERNAL "Test ${result}")
endfunction()

harden_compile(-Wformat)
check_cxx_compiler_flag(-Wformat cxx_takes_Wformat)
if(cxx_takes_Wformat)
  cmake_push_check_state()
  set(CMAKE_REQUIRED_FLAGS -Wformat) # without it, gcc ignores the next
  harden_compile(-Werror=format-security)
  cmake_pop_check_state()
endif()
if(NOT WIN32)
  harden_compile(-fstack-protector-strong -fstack-clash-protection)
endif()
if(hardening_elf AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
  harden_compile(-fcf-protection)
endif()

# _FORTIFY_SOURCE: level 3 needs glibc 2.34 and the compiler's
# __builtin_dynamic_object_size, level 2 anything that has it; a copy of
# unknown size must link without libssp.  It warns without optimisation, so
# Debug builds go without.  -U first: some compilers define it already.
# musl has no _FORTIFY_SOURCE: its headers ignore it.
packager_says(fortify_spoken packager_compile_flags "_FORTIFY_SOURCE")
if(NOT WIN32 AND NOT fortify_spoken AND NOT TRIANGLE_MUSL)
  set(fortify_3_needs [[
#include <cstring>
#if !defined(__GLIBC__) || __GLIBC__ < 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ < 34)
#error "_FORTIFY_SOURCE=3 needs glibc 2.34"
#endif
#ifndef __has_builtin
#error "_FORTIFY_SOURCE=3 needs __builtin_dynamic_object_size"
#elif !__has_builtin(__builtin_dynamic_object_size)
#error "_FORTIFY_SOURCE=3 needs __builtin_dynamic_object_size"
#endif
]])
  set(fortify_use [[
#include <cstddef>
#include <cstring>
int main(int argc, char **argv)
{
	char copy[8];
	std::memcpy(copy, argv[0], static_cast<std::size_t>(argc));
	return copy[0];
}
]])
  cmake_push_check_state(RESET)
  set(CMAKE_REQUIRED_QUIET ON)
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
  check_cxx_source_compiles("${fortify_3_needs}${fortify_use}" hardening_fortify_3)
  set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2")
  check_cxx_source_compiles("${fortify_use}" hardening_fortify_2)
  cmake_pop_check_state()
  if(hardening_fortify_3)
    set(fortify_level 3)
  elseif(hardening_fortify_2)
    set(fortify_level 2)
  endif()
  # The packager's optimisation level, where they give one, holds for
  # every build type.
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  packager_says(optimising packager_compile_flags " -O([1-3sgz]|fast)? ")
  if(optimising)
    set(optimised 1)
  endif()
  if(fortify_level)
    target_compile_options(triangle_hardening INTERFACE
      "$<${optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${fortify_level}>")
  endif()
endif()

# Whether the program is sure to be a PIE bound now with read-only
# relocations, as the package test checks: all three of the project's own.
set(hardening_complete OFF)
if(hardening_elf)
  packager_says(relro_spoken packager_link_flags "-z[, ]*(no)?relro")
  packager_says(now_spoken packager_link_flags "-z[, ]*(now|lazy)")
  packager_says(pie_spoken packager_compile_flags "[ ,]-f(no-)?(pie|PIE|pic|PIC)[ =]")
  if(NOT pie_spoken)
    packager_says(pie_spoken packager_link_flags "[ ,]-(no-|static-)?pie ")
  endif()
  hardening_links(ld_relro_now "" "LINKER:-z,relro;LINKER:-z,now")
  if(ld_relro_now AND NOT relro_spoken)
    target_link_options(triangle_hardening INTERFACE LINKER:-z,relro)
  endif()
  if(ld_relro_now AND NOT now_spoken)
    target_link_options(triangle_hardening INTERFACE LINKER:-z,now)
  endif()
  # A target that triangle_link_static() links is PIE by -static-pie, or
  # not at all; any other is an ordinary PIE.
  if(NOT pie_spoken)
    hardening_links(cxx_pie -fPIE -pie)
    static_pie_links(cxx_static_pie)
  endif()
  if(ld_relro_now AND cxx_pie AND NOT relro_spoken AND NOT now_spoken)
    set(hardening_complete ON)
  endif()
  if(cxx_pie)
    # -fPIE on the link line too, where the compiler driver may need it
    # and blhc looks for it.
    target_compile_options(triangle_hardening INTERFACE -fPIE)
    target_link_options(triangle_hardening INTERFACE -fPIE
      $<$<NOT:$<BOOL:$<TARGET_PROPERTY:TRIANGLE_LINK_STATIC>>>:-pie>)
  endif()
endif()

if(cxx_pie AND cxx_static_pie AND NOT MSVC)
  set(triangle_static_pie ON)
endif()
