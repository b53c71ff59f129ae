#!/usr/bin/env bash
# Installs what this project needs on Debian or Ubuntu, and only what is
# missing: as root directly, otherwise through sudo.  Elsewhere it names the
# Debian packages to look for and stops.
#
#   ./setup.sh [run] [test] [lint] [bench]      (no word: run)
#
#   run    build and run the program
#   test   build and run every test, the package's included
#   lint   the format and lint checks of .ci/lint
#   bench  bench/run
set -euo pipefail

run="g++ cmake make"
test="$run libgtest-dev groff-base dpkg-dev file lintian"
lint="$test clang-format clang-tidy"
bench="$run hyperfine time"

wanted=()
for use in "${@:-run}"; do
	case $use in
	run | test | lint | bench) read -ra packages <<<"${!use}" ;;
	*)
		echo "setup.sh: unknown use '$use'; choose from run, test, lint, bench" >&2
		exit 2
		;;
	esac
	wanted+=("${packages[@]}")
done

missing=()
for package in $(printf '%s\n' "${wanted[@]}" | sort -u); do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q ' installed$' ||
		missing+=("$package")
done
((${#missing[@]})) || exit 0

if ! command -v apt-get >/dev/null; then
	echo "setup.sh: no apt-get here; install the equivalents of these Debian packages: ${missing[*]}" >&2
	exit 1
fi
as_root=()
if [ "$(id -u)" != 0 ]; then
	if ! command -v sudo >/dev/null; then
		echo "setup.sh: run as root, or install sudo, to install: ${missing[*]}" >&2
		exit 1
	fi
	as_root=(sudo)
fi
echo "setup.sh: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null
