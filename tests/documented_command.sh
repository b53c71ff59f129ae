# shellcheck shell=bash
# Sourced by .ci/run and the tests that run what a document tells a reader
# to run, so that the document and its check cannot drift apart.

# The lines of the code block that follows the marker "<!-- NAME command"
# in FILE, a command or several; fails, saying so, where there is none.
#   documented_command FILE NAME
documented_command() {
	local lines
	lines=$(awk -v marker="<!-- $2 command" '
		index($0, marker) == 1 { getline; inside = 1; next }
		inside && /^```/ { exit }
		inside { print }' "$1")
	if [ -z "$lines" ]; then
		echo "no $2 command found in $1" >&2
		return 1
	fi
	printf '%s\n' "$lines"
}
