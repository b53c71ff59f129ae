#!/usr/bin/env bash
# Installs with apt-get (Debian, Ubuntu) what a kind of work needs, and only
# what is missing: as root directly, otherwise through sudo.  At a terminal
# apt shows what it installs and how far it has got; elsewhere, as in CI's
# log, each use gets one line.  Then each command that a use needs must be
# there.  Where there is no apt (Fedora, Arch, macOS with Homebrew, ...) it
# installs nothing, names the commands that are missing and fails.
#
#   ./setup.sh [USE...]   (no use: run)
#
#   run      build and run the program
#   test     build and run every test, the package's included
#   lint     the format and lint checks of .ci/lint
#   bench    bench/run
#   coverage the coverage report, CONTRIBUTING.md's command
#   ninja    the tests' builds with Ninja
#   clang    the tests' build with Clang
#   version  .ci/version_test.sh, a version bump in a git copy
#   cross    every row of packaging/targets, under qemu-user or Wine
#   NAME     the row NAME of packaging/targets alone: packaging/target NAME
#   release  packaging/release, and the checks of what it makes
#   chroots  what a whole .ci/run needs of this machine: what makes the
#            fresh Debian roots that its parts run in
# shellcheck disable=SC2034 # the lists are read by name, as ${!list}
set -euo pipefail
targets=$(dirname "$0")/packaging/targets

# Debian packages, one list per use, and the commands that stand for them,
# which must be there once they are installed and which are named where
# there is no apt ("a|b": either will do; a path: a library's file; no
# GoogleTest, whose lack cmake --preset test reports).  The presets build
# with Make, CMake's default.
run="g++ cmake make"
run_commands="c++|g++|clang++ cmake make"
test="$run libgtest-dev groff-base man-db dpkg-dev file lintian python3"
test_commands="$run_commands groff man dpkg-deb readelf lintian python3"
lint="$test clang-format clang-tidy shellcheck git"
lint_commands="$test_commands clang-format clang-tidy shellcheck git"
bench="$run hyperfine time musl-dev"
bench_commands="$run_commands hyperfine /usr/bin/time /usr/lib/x86_64-linux-musl/libc.a"
coverage="$test gcovr"
coverage_commands="$test_commands gcovr"
ninja="$test ninja-build"
ninja_commands="$test_commands ninja"
clang="$test clang"
clang_commands="$test_commands clang++"
version="$ninja git"
version_commands="$ninja_commands git"
# Column COLUMN (10, packages; 11, commands) of the row NAME, or every row.
row() { awk -v name="$1" -v column="$2" '!/^#/ && NF && (name == "" || $1 == name) {
	gsub(",", " ", $column); print $column }' "$targets"; }
cross="$test $(row "" 10)"
cross_commands="$test_commands $(row "" 11)"
# pgpdump: diffoscope's comparison of signatures.
release="$cross zip unzip gnupg gpgv sqv elfutils reprotest diffoscope-minimal pgpdump disorderfs faketime locales-all git"
release_commands="$cross_commands zip unzip gpg gpgv sqv eu-strip reprotest diffoscope pgpdump disorderfs faketime git"
chroots="mmdebstrap"
chroots_commands="mmdebstrap"

uses=("${@:-run}")
for use in "${uses[@]}"; do
	case $use in
	run | test | lint | bench | coverage | ninja | clang | version | cross | release | chroots) ;;
	*)
		if [ -z "$use" ] || [ -z "$(row "$use" 10)" ]; then
			echo "setup.sh: unknown use '$use'; choose from run, test, lint, bench, coverage, ninja, clang, version, cross, release, chroots or a name of packaging/targets" >&2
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

# The commands of the uses named that are not here, one a line, "a or b"
# where either will do.
missing_commands() {
	local word name
	while read -r word; do
		for name in ${word//|/ }; do
			case $name in /*) [ -e "$name" ] && continue 2 ;; *) command -v "$name" >/dev/null && continue 2 ;; esac
		done
		echo "${word//|/ or }"
	done < <(words "${@/%/_commands}")
}

if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
	mapfile -t missing < <(missing_commands "${uses[@]}")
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
for use in "${uses[@]}"; do
	wanted=()
	for package in $(words "$use"); do
		is_installed "$package" || wanted+=("$package")
	done
	if ((${#wanted[@]})); then
		echo "setup.sh: $use: installing ${wanted[*]}"
		missing+=("${wanted[@]}")
	fi
done

if ((${#missing[@]})); then
	mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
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
	# At a terminal, apt's own progress; elsewhere its errors alone.
	quiet=(-qq) out=/dev/null
	if [ -t 1 ]; then
		quiet=() out=/dev/stdout
	fi
	# Not what they recommend: wine64's wine32 would bring in i386's whole Wine.
	"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${quiet[@]}" update </dev/null >"$out"
	"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "${quiet[@]}" -o DPkg::Lock::Timeout=600 \
		install -y --no-install-recommends "${missing[@]}" </dev/null >"$out"
fi

# What the packages were to bring.
mapfile -t still < <(missing_commands "${uses[@]}")
if ((${#still[@]})); then
	echo "setup.sh: after installing ${uses[*]}, these commands are still missing: ${still[*]}" >&2
	exit 1
fi
