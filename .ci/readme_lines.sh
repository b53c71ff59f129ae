#!/usr/bin/env bash
# README.md's run line and test line, as a new user runs them from the
# root of a clone, each line a mode:
#   no-googletest  before them, with only what ./setup.sh installs to
#                  build, plain CMake without GoogleTest: configure and
#                  build pass, ctest fails naming GoogleTest, and
#                  -DBUILD_TESTING=OFF builds.  Where GoogleTest is
#                  installed already (as on a machine set up for the
#                  tests), CMake is told not to find it.
#   run            the run line with "3 4 5" as input, which must end with
#                  the verdict
#   test           the test line, which must pass
# Each result is said on a line of its own that names this machine's
# system, as /etc/os-release does.
#
#   .ci/readme_lines.sh no-googletest|run|test...
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=packaging/documented_command.sh
. packaging/documented_command.sh

fail() {
	echo "readme_lines: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=/dev/null
system=$(. /etc/os-release && echo "${PRETTY_NAME:-$ID}")

# Plain CMake's configure and build into FOLDER, with the options given;
# what they said shows only if they fail.
plain_build() {
	local folder=$1
	shift
	{ cmake -S . -B "$folder" "$@" && cmake --build "$folder"; } >"$work/log" 2>&1 ||
		{ cat "$work/log"; fail "the plain build with ${*:-no options} failed"; }
}

yes_out="Enter the three sides: The side lengths satisfy the triangle inequality."
for line; do
	case $line in
	no-googletest)
		echo "+ ./setup.sh, then plain CMake's configure, build and ctest without GoogleTest"
		./setup.sh
		without=()
		[ ! -e /usr/include/gtest/gtest.h ] || without=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
		plain_build "$work/plain" "${without[@]}"
		if ctest --test-dir "$work/plain" >"$work/log" 2>&1; then
			cat "$work/log"
			fail "without GoogleTest, ctest passed"
		fi
		grep -F black_box_tests_need_GoogleTest "$work/log" >/dev/null ||
			{ cat "$work/log"; fail "without GoogleTest, ctest failed without naming GoogleTest"; }
		plain_build "$work/off" -DBUILD_TESTING=OFF "${without[@]}"
		echo "readme: $system: without GoogleTest, the plain build builds, ctest fails on black_box_tests_need_GoogleTest, -DBUILD_TESTING=OFF builds"
		;;
	run)
		command=$(documented_command README.md run)
		echo "+ $command    (with 3 4 5 as input)"
		out=$(printf '3 4 5\n' | bash -c "$command")
		if [ "${out##*$'\n'}" != "$yes_out" ]; then
			printf 'readme_lines: the run line wrote %q, not %q\n' "${out##*$'\n'}" "$yes_out" >&2
			exit 1
		fi
		echo "readme: $system: the run line: $yes_out"
		;;
	test)
		command=$(documented_command README.md test)
		echo "+ $command"
		bash -c "$command" 2>&1 | tee "$work/test.log"
		echo "readme: $system: the test line: $(grep -E '^[0-9]+% tests passed' "$work/test.log" | tail -n 1)"
		;;
	*) fail "no line '$line': no-googletest, run or test" ;;
	esac
done
