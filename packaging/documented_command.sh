# shellcheck shell=bash
# Sourced by .ci/run, the release and the tests that run or use what a
# document gives a reader, so that the document and its check cannot drift
# apart.

# The lines of the code block that follows the line starting "<!-- MARKER"
# in FILE; fails, saying so, where there is none.
#   documented_block FILE MARKER
documented_block() {
	local lines
	lines=$(awk -v marker="<!-- $2" '
		index($0, marker) == 1 { getline; inside = 1; next }
		inside && /^```/ { exit }
		inside { print }' "$1")
	if [ -z "$lines" ]; then
		echo "no block marked \"<!-- $2\" found in $1" >&2
		return 1
	fi
	printf '%s\n' "$lines"
}

# The command or commands that FILE gives under its marker "<!-- NAME
# command".
#   documented_command FILE NAME
documented_command() {
	documented_block "$1" "$2 command"
}
