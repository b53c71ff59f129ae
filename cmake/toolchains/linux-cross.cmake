# Linux on another processor, with Debian's g++-<triplet> and glibc:
#   cmake -S . -B build-riscv64 -DTRIANGLE_TARGET=riscv64-linux-gnu
#     -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/linux-cross.cmake
# A static program runs under qemu-user without the target's libraries.
set(TRIANGLE_TARGET "${TRIANGLE_TARGET}" CACHE STRING "GNU triplet of the target, e.g. aarch64-linux-gnu")
if(NOT TRIANGLE_TARGET)
  message(FATAL_ERROR "Set TRIANGLE_TARGET to the target's GNU triplet, e.g. -DTRIANGLE_TARGET=aarch64-linux-gnu")
endif()
# The checks' test builds read this file again, and need the triplet too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRIANGLE_TARGET)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${TRIANGLE_TARGET}")
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_C_COMPILER ${TRIANGLE_TARGET}-gcc)
  set(CMAKE_CXX_COMPILER ${TRIANGLE_TARGET}-g++)
endif()
# Clang, given with -DCMAKE_CXX_COMPILER=clang++, needs to be told.
set(CMAKE_C_COMPILER_TARGET ${TRIANGLE_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${TRIANGLE_TARGET})

set(CMAKE_FIND_ROOT_PATH /usr/${TRIANGLE_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
