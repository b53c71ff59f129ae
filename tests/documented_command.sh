# shellcheck shell=bash
# Sourced by .ci/run and the tests that run what a document tells a reader
# to run, so that the document and its check cannot drift apart.

# The command line after the code fence that follows the marker
# "<!-- NAME command:" in FILE; fails, saying so, where there is none.
#   documented_command FILE NAME
documented_command() {
	local line
	line=$(awk -v marker="<!-- $2 command:" \
		'index($0, marker) == 1 { getline; getline; print; exit }' "$1")
	if [ -z "$line" ]; then
		echo "no $2 command found in $1" >&2
		return 1
	fi
	printf '%s\n' "$line"
}
