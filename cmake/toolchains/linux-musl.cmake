# Linux programs linked statically with musl, as the project ships them.
# Debian's GCC for the target (g++-<triplet>, natively x86_64-linux-gnu-g++)
# compiles with its C++ library's headers, which the program uses alone, and
# musl's C headers, and links musl's libc.a (Debian's musl-dev:ARCH) and
# libgcc, with no C++ runtime library:
#   cmake -S . -B build-musl -DTRIANGLE_TARGET=x86_64-linux-gnu
#     -DTRIANGLE_LINK=static-pie -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-musl.cmake
# Static programs only: musl-dev has no shared C library to link.
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# musl's folders go by Debian's multiarch name, with musl for gnu and
# without a 64-bit MIPS ABI's suffix: /usr/include/aarch64-linux-musl,
# /usr/lib/arm-linux-musleabi, /usr/lib/mips64el-linux-musl.
string(REGEX REPLACE "^i[3-6]86-" "i386-" musl_tuple "${TRIANGLE_TARGET}")
string(REGEX REPLACE "-gnu(abi64)?" "-musl" musl_tuple "${musl_tuple}")
set(musl_include /usr/include/${musl_tuple})
set(musl_lib /usr/lib/${musl_tuple})
if(NOT EXISTS ${musl_lib}/libc.a OR NOT EXISTS ${musl_include}/stdio.h)
  message(FATAL_ERROR "No musl for ${TRIANGLE_TARGET} in ${musl_lib}: install "
    "Debian's musl-dev for it (./setup.sh cross)")
endif()

# The compiler's own header folders, less the C library's: its C++
# library's and its own (stddef.h and the like), in the compiler's order.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -xc++ -E -v -
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE search
  RESULT_VARIABLE status)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
  OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT search MATCHES "search starts here:\n(.*)\nEnd of search list")
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not list its header folders")
endif()
string(REPLACE "\n" ";" search "${CMAKE_MATCH_1}")
set(musl_flags -nostdinc)
foreach(dir IN LISTS search)
  string(STRIP "${dir}" dir)
  get_filename_component(real "${dir}" REALPATH)
  if(dir MATCHES "/c\\+\\+/" OR real STREQUAL gcc_include)
    list(APPEND musl_flags -isystem ${real})
  endif()
endforeach()
# libstdc++'s headers test glibc's version with __GLIBC_PREREQ, which
# musl's headers do not define; so it is defined here, as no glibc.
list(APPEND musl_flags -isystem ${musl_include} "'-D__GLIBC_PREREQ(major,minor)=0'")
list(JOIN musl_flags " " musl_flags)
set(CMAKE_CXX_FLAGS_INIT "${musl_flags}")

# musl's start files (rcrt1.o for a static PIE, else crt1.o) and libc come
# first from its folder; GCC's crtbegin, crtend and libgcc stay.  The C
# driver links, since g++ would add libstdc++, which the program never uses.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${musl_lib}/")
set(CMAKE_CXX_LINK_EXECUTABLE
  "${CMAKE_C_COMPILER} <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
set(TRIANGLE_MUSL ON)
