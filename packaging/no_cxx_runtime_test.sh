#!/usr/bin/env bash
# The program of BUILD_DIR, as built before stripping, holds nothing of the
# C++ runtime: none of the symbols that the target's libstdc++.a and
# libsupc++.a define outright (not as weak, header-made copies) is in it.
# Usage: no_cxx_runtime_test.sh BUILD_DIR
set -euo pipefail
build=$1

fail() {
	echo "no_cxx_runtime_test: $*" >&2
	exit 1
}
# The compiler and nm that CMake found for the build.
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake)
nm=$(sed -n 's/^CMAKE_NM:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -z "$cxx" ] || [ -z "$nm" ]; then fail "$build is not a configured build"; fi
program=$build/triangle_validity_by_sides

# Defined symbols, one a line, of the types that the awk pattern names.
defined() { "$nm" --defined-only "$1" 2>/dev/null | awk -v types="$2" 'NF == 3 && $2 ~ types { print $3 }' | sort -u; }

# i386's __x86.get_pc_thunk.* are the compiler's, made in every object.
runtime=$(for lib in libstdc++.a libsupc++.a; do
	defined "$("$cxx" -print-file-name="$lib")" '^[TDBR]$'
done | grep -v '^__x86\.get_pc_thunk\.' | sort -u)
[ "$(wc -l <<<"$runtime")" -gt 1000 ] || fail "too few symbols read from $cxx's libstdc++.a and libsupc++.a"
own=$(defined "$program" '.')
[ -n "$own" ] || fail "$program has no symbols: check it before it is stripped"
found=$(comm -12 <(printf '%s\n' "$own") <(printf '%s\n' "$runtime"))
[ -z "$found" ] || fail "$program holds the C++ runtime's $(tr '\n' ' ' <<<"$found")"
echo "no C++ runtime symbol in $program ($(wc -l <<<"$own") symbols, $(wc -l <<<"$runtime") of the runtime's)"
