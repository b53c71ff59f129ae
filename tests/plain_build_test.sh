#!/usr/bin/env bash
# Plain CMake, as a distribution runs it.  With the packager's -O2 alone,
# the program's compile and link lines hold no flag of the project's but
# the language standard and warnings; without GoogleTest, configure says
# what it leaves out, Make builds with no circular dependency, the tests
# that need no GoogleTest run, and DESTDIR gets the program and its manual
# page alone; the test preset stops instead.  A plain Ninja build.  And the
# one source file compiled alone, which works and carries no version.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "plain_build_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
yes_out="Enter the three sides: The side lengths satisfy the triangle inequality."

# Runs a command quietly, and shows what it said only when it fails.
quiet() {
	echo "+ $*"
	"$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "$1 failed"; }
}

# PROGRAM, given 3 4 5, writes the verdict.
answers() {
	local out
	out=$(printf '3 4 5\n' | "$1")
	[ "$out" = "$yes_out" ] || fail "$(printf '%s wrote %q, not %q' "$1" "$out" "$yes_out")"
}

echo "+ cmake -S . -B plain -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_VERBOSE_MAKEFILE=ON, without GoogleTest"
cmake -S . -B "$work/plain" -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_VERBOSE_MAKEFILE=ON \
	-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log"
grep -F 'cli_test and unix_test left out' "$work/log" || fail "configure did not say that it leaves out cli_test and unix_test"
cmake --build "$work/plain" >"$work/plain.log" 2>&1 || { cat "$work/plain.log"; fail "the Make build failed"; }
! grep -F Circular "$work/plain.log" || fail "make dropped a circular dependency"
bash tests/build_flags_test.sh "$work/plain.log" -O2 ""
answers "$work/plain/triangle_validity_by_sides"
echo "+ ctest: the tests that need no GoogleTest"
ctest --test-dir "$work/plain" --output-on-failure --no-tests=error
DESTDIR=$work/root cmake --install "$work/plain" >/dev/null
[ "$(cd "$work/root" && find . ! -type d | sort)" = "$(printf '%s\n' ./usr/local/bin/triangle_validity_by_sides \
	./usr/local/share/man/man1/triangle_validity_by_sides.1.gz)" ] ||
	fail "DESTDIR got other files than the program and its manual page: $(cd "$work/root" && find . ! -type d)"
echo "DESTDIR: the program and its manual page"
if cmake --preset test -B "$work/no-gtest-test" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null 2>"$work/log"; then
	fail "the test preset went on without GoogleTest"
fi
grep -F 'GoogleTest is missing: install libgtest-dev' "$work/log" || fail "the test preset stopped without saying why"

quiet cmake -S . -B "$work/ninja" -G Ninja -DBUILD_TESTING=OFF
quiet cmake --build "$work/ninja"
answers "$work/ninja/triangle_validity_by_sides"
quiet c++ -std=c++20 -o "$work/alone" triangle_validity_by_sides.cpp
answers "$work/alone"
! grep -a 'triangle_validity_by_sides [0-9]' "$work/alone" >/dev/null || fail "the program compiled alone carries a version"
echo "plain_build_test: plain CMake, Ninja and the file alone build what a distribution expects"
