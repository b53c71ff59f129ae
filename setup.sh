#!/usr/bin/env bash
# Installs with apt-get (Debian, Ubuntu) what a kind of work needs, and only
# what is missing: as root directly, otherwise through sudo.  Where there is
# no apt (Fedora, Arch, macOS with Homebrew, ...) it installs nothing and
# names the commands that are missing.
#
#   ./setup.sh [USE...]   (no use: run)
#
#   run      build and run the program
#   test     build and run every test, the package's included
#   lint     the format and lint checks of .ci/lint
#   bench    bench/run
#   coverage the coverage report, CONTRIBUTING.md's command
#   builds   CI's other builds: Ninja and Clang
#   cross    every row of packaging/targets, under qemu-user or Wine
#   NAME     the row NAME of packaging/targets alone: packaging/target NAME
#   release  packaging/release, and the checks of what it makes
#   chroots  README's lines on fresh Debian chroots (tests/fresh_debian_test.sh)
# shellcheck disable=SC2034 # the lists are read by name, as ${!list}
set -euo pipefail
targets=$(dirname "$0")/packaging/targets

# Debian packages, one list per use, and without apt the commands that
# stand for them ("a|b": either will do; a path: a library's file; no
# GoogleTest, whose lack cmake --preset test reports).
run="g++ cmake make"
run_commands="c++|g++|clang++ cmake make|ninja"
test="$run libgtest-dev groff-base man-db dpkg-dev file lintian python3"
test_commands="$run_commands groff man dpkg-deb readelf lintian python3"
lint="$test clang-format clang-tidy shellcheck"
lint_commands="$test_commands clang-format clang-tidy shellcheck"
bench="$run hyperfine time musl-dev"
bench_commands="$run_commands hyperfine /usr/bin/time /usr/lib/x86_64-linux-musl/libc.a"
# Column COLUMN (10, packages; 11, commands) of the row NAME, or every row.
row() { awk -v name="$1" -v column="$2" '!/^#/ && NF && (name == "" || $1 == name) {
	gsub(",", " ", $column); print $column }' "$targets"; }
coverage="$test gcovr"
coverage_commands="$test_commands gcovr"
builds="$test ninja-build clang"
builds_commands="$test_commands ninja clang++"
cross="$test $(row "" 10)"
cross_commands="$test_commands $(row "" 11)"
# pgpdump: diffoscope's comparison of signatures.
release="$cross zip unzip gnupg gpgv sqv elfutils reprotest diffoscope-minimal pgpdump disorderfs faketime locales-all"
release_commands="$cross_commands zip unzip gpg gpgv sqv eu-strip reprotest diffoscope pgpdump"
chroots="mmdebstrap cmake"
chroots_commands="mmdebstrap cmake"

uses=("${@:-run}")
for use in "${uses[@]}"; do
	case $use in
	run | test | lint | bench | coverage | builds | cross | release | chroots) ;;
	*)
		if [ -z "$use" ] || [ -z "$(row "$use" 10)" ]; then
			echo "setup.sh: unknown use '$use'; choose from run, test, lint, bench, coverage, builds, cross, release, chroots or a name of packaging/targets" >&2
			exit 2
		fi
		declare "$use=$test $(row "$use" 10)" "${use}_commands=$test_commands $(row "$use" 11)"
		;;
	esac
done

# The words of the lists named, one a line, each once.
words() {
	local list
	# shellcheck disable=SC2086 # split into words
	for list; do printf '%s\n' ${!list}; done | sort -u
}

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
	missing=()
	while read -r word; do
		for name in ${word//|/ }; do
			case $name in /*) [ -e "$name" ] && continue 2 ;; *) command -v "$name" >/dev/null && continue 2 ;; esac
		done
		missing+=("${word//|/ or }")
	done < <(words "${uses[@]/%/_commands}")
	if ((${#missing[@]})); then
		echo "setup.sh: no apt here; install these with the system's package manager: ${missing[*]}" >&2
		exit 1
	fi
	exit 0
fi

# Whether the package NAME, or NAME:ARCH, is installed.  A plain NAME is
# this machine's or all's: dpkg-query gives every architecture's musl-dev
# that name, and a foreign one must not stand in for the native one.
native=$(dpkg --print-architecture)
is_installed() {
	# shellcheck disable=SC2016 # dpkg-query's fields, not the shell's
	dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null |
		awk -v want="${1#"${1%%:*}"}" -v native="$native" '
			$3 == "installed" && (want != "" ? ":" $4 == want : $4 == native || $4 == "all") { found = 1 }
			END { exit !found }'
}
missing=()
for package in $(words "${uses[@]}"); do
	is_installed "$package" || missing+=("$package")
done
((${#missing[@]})) || exit 0

as_root=()
if [ "$(id -u)" != 0 ]; then
	if ! command -v sudo >/dev/null; then
		echo "setup.sh: to install ${missing[*]}, run it as root: su -c '$0 ${uses[*]}'" >&2
		exit 1
	fi
	as_root=(sudo)
fi
# Packages of another architecture (musl-dev:arm64) need it added first.
for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*://p' | sort -u); do
	dpkg --print-foreign-architectures | grep -qx "$arch" || "${as_root[@]}" dpkg --add-architecture "$arch"
done
echo "setup.sh: installing ${missing[*]}"
# Not what they recommend: wine64's wine32 would bring in i386's whole Wine.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq update </dev/null
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o DPkg::Lock::Timeout=600 \
	install -y --no-install-recommends "${missing[@]}" </dev/null >/dev/null
