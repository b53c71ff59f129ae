#!/usr/bin/env bash
# Every machine that README.md names is a row of packaging/targets, by the
# name it is given there: the machine in an archive's *-MACHINE-linux or
# -MACHINE-windows, Debian's in a .deb's _ARCH.deb, and the machine of
# 32-bit ARM ("take `armhf`").
# Usage: machines_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"

fail() {
	echo "machines_test: $*" >&2
	exit 1
}
# The values of COLUMN of packaging/targets, one a line.
column() { awk -v c="$1" '!/^#/ && NF { print $c }' packaging/targets; }

# Each name that README.md gives by the extended regular expression
# PATTERN, whose first group is the name, must be in COLUMN.
check() {
	local pattern=$1 column=$2 what=$3 name checked=0
	while read -r name; do
		column "$column" | grep -Fx -- "$name" >/dev/null ||
			fail "README.md names $what '$name', which packaging/targets does not"
		checked=$((checked + 1))
	done < <(grep -oE -- "$pattern" README.md | sed -E "s/$pattern/\\1/" | sort -u)
	((checked)) || fail "README.md names no $what by $pattern: has its text changed?"
	echo "$what: $checked checked"
}
check '\*-([a-z0-9_]+)-(linux|windows)' 4 "machine"
check '_([a-z0-9]+)\.deb' 5 "Debian architecture"
# shellcheck disable=SC2016 # backquotes, as Markdown writes them
check 'take `([a-z0-9_]+)`' 4 "machine"
