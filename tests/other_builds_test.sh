#!/usr/bin/env bash
# The project's builds other than the presets', each as its own check:
#   multi-config  With Ninja Multi-Config and only Debug built, the package
#                 test installs and packages Debug, not a configuration
#                 that was never built.
#   clang         The build with Clang, linked dynamically: its package and
#                 its hardening (-pie, where the presets link statically).
#   i386-glibc    The large-file test on the program built for i386 with
#                 glibc, as Debian's i386 package is: there a file offset
#                 is 32 bits unless the program asks for 64, while musl's,
#                 which the release's 32-bit programs use, is always 64.
#                 Static, so that it runs without i386's C library, as the
#                 x86-64 kernel runs i386's programs.
# Usage: tests/other_builds_test.sh multi-config|clang|i386-glibc
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "other_builds_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command quietly, and shows what it said only when it fails.
quiet() {
	echo "+ $*"
	"$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "$1 failed"; }
}

build=$work/build
case ${1:-} in
multi-config)
	quiet cmake -S . -B "$build" -G "Ninja Multi-Config" -DTRIANGLE_EXTRA_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	quiet cmake --build "$build" --config Debug
	echo "+ ctest -C Debug -R install_and_package"
	ctest --test-dir "$build" -C Debug -R '^install_and_package$' --output-on-failure --no-tests=error
	;;
clang)
	quiet cmake --preset default -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
		-DTRIANGLE_LINK=dynamic -DBUILD_TESTING=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
	quiet cmake --build "$build"
	echo "+ ctest -R 'install_and_package|hardened'"
	ctest --test-dir "$build" -R '^(install_and_package|hardened)$' --output-on-failure --no-tests=error
	;;
i386-glibc)
	quiet cmake --preset default -B "$build" --toolchain cmake/toolchains/linux-cross.cmake \
		-DTRIANGLE_TARGET=i686-linux-gnu -DTRIANGLE_LINK=static
	quiet cmake --build "$build" --target triangle_validity_by_sides
	readelf -h "$build/triangle_validity_by_sides" | grep -E 'Class: +ELF32$' || fail "not a 32-bit program"
	bash tests/hardening_test.sh "$build/triangle_validity_by_sides" "$build/compile_commands.json" static glibc
	echo "+ tests/large_file_test.sh, on i386 with glibc"
	bash tests/large_file_test.sh "$build/triangle_validity_by_sides"
	;;
*) fail "name a build: multi-config, clang or i386-glibc" ;;
esac
