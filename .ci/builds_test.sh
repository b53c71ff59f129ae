#!/usr/bin/env bash
# The project's builds other than the presets', each as its own check:
#   plain         Plain CMake, as a distribution runs it.  With the
#                 packager's -O2 alone, the program's compile and link
#                 lines hold no flag of the project's but the language
#                 standard and warnings; without GoogleTest, configure says
#                 what it leaves out, Make builds with no circular
#                 dependency, ctest fails naming GoogleTest, and DESTDIR
#                 gets the program and its manual page alone; the test
#                 preset stops instead.  With CXXFLAGS and no build type,
#                 the program and the tests take no -O but the
#                 packager's; with neither, the program is optimised.  A plain Ninja build.  And the
#                 one source file compiled alone, which works and carries
#                 no version.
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
# Usage: .ci/builds_test.sh plain|multi-config|clang|i386-glibc
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "builds_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command quietly, and shows what it said only when it fails.
quiet() {
	echo "+ $*"
	"$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "$1 failed"; }
}

yes_out="Enter the three sides: The side lengths satisfy the triangle inequality."
# PROGRAM, given 3 4 5, writes the verdict.
answers() {
	local out
	out=$(printf '3 4 5\n' | "$1")
	[ "$out" = "$yes_out" ] || fail "$(printf '%s wrote %q, not %q' "$1" "$out" "$yes_out")"
}

# Configures with COMMAND..., with GoogleTest: in compile_commands.json
# the program's compile line, and with -O2 alone each test's too, holds
# only the -O that WANTED matches, and no -DNDEBUG.
optimisations() {
	local what=$1 wanted=$2
	shift 2
	echo "+ $*"
	"$@" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/log" 2>&1 || { cat "$work/log"; fail "configure failed"; }
	python3 - "${*: -1}/compile_commands.json" "$wanted" "$what" <<'EOF_PY'
import json, re, shlex, sys
path, wanted, what = sys.argv[1:]
lines = [entry for entry in json.load(open(path)) if "/bench/" not in entry["file"]]
program = [e for e in lines if e["file"].endswith("/triangle_validity_by_sides.cpp")]
tests = [e for e in lines if "/tests/" in e["file"]]
if not program or not tests:
    sys.exit(f"builds_test: {path} lacks the program's compile line or the tests'")
for entry in program + (tests if wanted == "-O2" else []):
    words = shlex.split(entry["command"])
    levels = [w for w in words if re.fullmatch(r"-O.*", w)]
    if not levels or any(not re.fullmatch(wanted, w) for w in levels) or "-DNDEBUG" in words and wanted == "-O2":
        sys.exit(f"builds_test: with {what}, {entry['file']} is compiled with {' '.join(levels) or 'no -O'}"
                 f"{' and -DNDEBUG' if '-DNDEBUG' in words else ''}, not {wanted} alone: {entry['command']}")
print(f"with {what}: {wanted} alone on the program's compile line" + (", and the tests'" if wanted == "-O2" else ""))
EOF_PY
}

build=$work/build
case ${1:-} in
plain)
	echo "+ cmake -S . -B plain -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_VERBOSE_MAKEFILE=ON, without GoogleTest"
	cmake -S . -B "$work/plain" -DCMAKE_CXX_FLAGS=-O2 -DCMAKE_VERBOSE_MAKEFILE=ON \
		-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log" 2>&1 || { cat "$work/log"; fail "configure failed"; }
	grep -F 'GoogleTest was not found when this build was configured' "$work/log" ||
		fail "configure did not warn that GoogleTest is missing"
	cmake --build "$work/plain" >"$work/plain.log" 2>&1 || { cat "$work/plain.log"; fail "the Make build failed"; }
	! grep -F Circular "$work/plain.log" || fail "make dropped a circular dependency"
	bash .ci/build_flags_test.sh "$work/plain.log" -O2 ""
	answers "$work/plain/triangle_validity_by_sides"
	echo "+ ctest, which must fail without GoogleTest, and name it"
	if ctest --test-dir "$work/plain" >"$work/log" 2>&1; then
		cat "$work/log"
		fail "ctest passed without GoogleTest"
	fi
	grep -F 'black_box_tests_need_GoogleTest' "$work/log" || { cat "$work/log"; fail "ctest failed without naming GoogleTest"; }
	optimisations "packager's CXXFLAGS='-O2 -g'" "-O2" env CXXFLAGS='-O2 -g' cmake -S . -B "$work/flags"
	optimisations "no flags" "-O2|-O3" env -u CXXFLAGS -u LDFLAGS cmake -S . -B "$work/no-flags"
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
	echo "builds_test: plain CMake, Ninja and the file alone build what a distribution expects"
	;;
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
*) fail "name a build: plain, multi-config, clang or i386-glibc" ;;
esac
