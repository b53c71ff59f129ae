#!/usr/bin/env bash
# setup.sh where there is no apt, as on Fedora or macOS: on a PATH of its
# own, with no apt-get and stand-ins for the build's commands, it names
# what the presets' build lacks (Make, whatever Ninja is there) and
# fails, and passes once nothing is missing.
# Usage: setup_test.sh SOURCE_DIR
set -euo pipefail
setup=$1/setup.sh

fail() {
	echo "setup_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What setup.sh itself runs, from this machine.
mkdir "$work/bin"
for tool in bash dirname awk sort; do
	ln -s "$(command -v "$tool")" "$work/bin/$tool"
done

# With the commands COMMANDS standing in, ./setup.sh must say EXPECTED on
# standard error and exit with STATUS.
check() {
	local status=$1 expected=$2 got=0 tool
	shift 2
	rm -f "$work/bin/c++" "$work/bin/cmake" "$work/bin/make" "$work/bin/ninja"
	for tool; do
		printf '#!/bin/sh\n' >"$work/bin/$tool"
		chmod +x "$work/bin/$tool"
	done
	env -i PATH="$work/bin" bash "$setup" 2>"$work/err" || got=$?
	if [ "$got" != "$status" ] || [ "$(cat "$work/err")" != "$expected" ]; then
		fail "with $*: status $got and \"$(cat "$work/err")\", not $status and \"$expected\""
	fi
	echo "with $*: status $got${expected:+, \"$expected\"}"
}
check 1 "setup.sh: no apt here; install these with the system's package manager: make" c++ cmake ninja
check 1 "setup.sh: no apt here; install these with the system's package manager: c++ or g++ or clang++ make" cmake ninja
check 0 "" c++ cmake make
