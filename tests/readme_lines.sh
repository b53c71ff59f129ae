#!/usr/bin/env bash
# README.md's run line and test line, as a new user runs them from the
# root of a clone: the run line with "3 4 5" as input, which must end
# with the verdict; the test line, which must pass.
#
#   tests/readme_lines.sh run|test...
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh

yes_out="Enter the three sides: The side lengths satisfy the triangle inequality."
for line; do
	command=$(documented_command README.md "$line")
	case $line in
	run)
		echo "+ $command    (with 3 4 5 as input)"
		out=$(printf '3 4 5\n' | bash -c "$command")
		if [ "${out##*$'\n'}" != "$yes_out" ]; then
			printf 'readme_lines: the run line wrote %q, not %q\n' "${out##*$'\n'}" "$yes_out" >&2
			exit 1
		fi
		echo "the run line: $yes_out"
		;;
	*)
		echo "+ $command"
		bash -c "$command"
		;;
	esac
done
