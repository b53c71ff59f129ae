#!/usr/bin/env bash
# Installs what this project needs with apt-get (Debian, Ubuntu), and only
# what is missing: as root directly, otherwise through sudo.  Where there is
# no apt (Fedora, Arch, macOS with Homebrew, ...) it installs nothing: it
# looks for the commands themselves, goes on if a use has what it needs, and
# names what is missing otherwise.
#
#   ./setup.sh [run] [test] [lint] [bench] [cross] [release]   (no word: run)
#
#   run      build and run the program
#   test     build and run every test, the package's included
#   lint     the format and lint checks of .ci/lint
#   bench    bench/run
#   cross    CI's other builds: Ninja, Clang, and every row of
#            packaging/targets, under qemu-user or Wine
#   release  packaging/release, CI's checks of what it makes (its tarball
#            taken by uscan, the set made again by reprotest), and
#            tests/debian_test.sh, tests/rpm_test.sh and
#            tests/fresh_debian_test.sh
# shellcheck disable=SC2034 # the lists are read by name, as ${!list}
set -euo pipefail

# What builds and tests the release's targets: the packages and, without
# apt, the commands and files of packaging/targets' rows.
target_column() {
	awk -v column="$1" '!/^#/ && NF { gsub(",", " ", $column); print $column }' \
		"$(dirname "$0")/packaging/targets"
}
targets=$(target_column 10)
targets_commands=$(target_column 11)

# Debian packages, one list per use.
run="g++ cmake make"
test="$run libgtest-dev groff-base dpkg-dev file lintian python3"
lint="$test clang-format clang-tidy shellcheck"
bench="$run hyperfine time musl-dev"
cross="$test ninja-build clang binutils $targets"
release="$run $targets groff-base dpkg-dev rpm zip lintian rpmlint cpio
	libgtest-dev blhc file unzip man-db gnupg sbuild mmdebstrap autopkgtest
	uidmap python3 devscripts reprotest diffoscope-minimal elfutils"

# Without apt, the commands that stand for them, or files for libraries:
# a|b means either will do.
# GoogleTest is a library, not a command: cmake --preset test says if it is
# missing.
run_commands="c++|g++|clang++ cmake make|ninja"
test_commands="$run_commands python3"
test_optional="groff man dpkg-deb readelf lintian"
lint_commands="$test_commands clang-format clang-tidy shellcheck"
bench_commands="$run_commands hyperfine /usr/bin/time /usr/lib/x86_64-linux-musl/libc.a"
cross_commands="$test_commands ninja clang++ $targets_commands"
release_commands="$run_commands $targets_commands groff dpkg-deb rpmbuild zip
	blhc lintian rpmlint file unzip man gpg sbuild mmdebstrap autopkgtest
	newuidmap python3 uscan reprotest diffoscope eu-strip"

uses=("${@:-run}")
for use in "${uses[@]}"; do
	case $use in
	run | test | lint | bench | cross | release) ;;
	*)
		echo "setup.sh: unknown use '$use'; choose from run, test, lint, bench, cross, release" >&2
		exit 2
		;;
	esac
done

# The words of the lists named, one a line, each once.
words() {
	local list
	# shellcheck disable=SC2086 # split into words
	for list; do printf '%s\n' ${!list:-}; done | sort -u | grep -v '^$' || true
}

# Of the words read, each that none of its a|b alternatives answers to as
# a command.
absent() {
	local word name
	while read -r word; do
		for name in ${word//|/ }; do
			case $name in
			/*) [ -e "$name" ] && continue 2 ;;
			*) command -v "$name" >/dev/null && continue 2 ;;
			esac
		done
		printf '%s\n' "${word//|/ or }"
	done
}

# The arguments, as a comma-separated list.
listed() {
	local IFS=,
	local list="$*"
	printf '%s\n' "${list//,/, }"
}

# Plain read loops, not mapfile, which macOS's bash 3.2 lacks.
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
	missing=() unused=()
	while IFS= read -r line; do missing+=("$line"); done < <(words "${uses[@]/%/_commands}" | absent)
	while IFS= read -r line; do unused+=("$line"); done < <(words "${uses[@]/%/_optional}" | absent)
	if ((${#unused[@]})); then
		echo "setup.sh: not found, so their tests are left out: $(listed "${unused[@]}")"
	fi
	case " ${uses[*]} " in *" test "* | *" lint "* | *" cross "*)
		echo "setup.sh: GoogleTest is a library, not looked for here: cmake --preset test says if it is missing"
		;;
	esac
	if ((${#missing[@]})); then
		echo "setup.sh: no apt here; install these commands with the system's package manager: $(listed "${missing[@]}")" >&2
		exit 1
	fi
	exit 0
fi

# Whether the package NAME, or NAME:ARCH, is installed.  A plain NAME is
# this machine's architecture's, or one for all: dpkg-query names every
# architecture's musl-dev under the plain name, and a foreign one must not
# stand in for the native one.
native=$(dpkg --print-architecture)
is_installed() {
	# shellcheck disable=SC2016 # dpkg-query's fields, not the shell's
	dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null |
		awk -v want="${1#"${1%%:*}"}" -v native="$native" '
			$3 == "installed" && (want != "" ? ":" $4 == want : $4 == native || $4 == "all") { found = 1 }
			END { exit !found }'
}

# A package named with a hyphen after it must be absent, and apt-get
# install removes it: wine32, which wine64 recommends, would put a 32-bit
# loader before Wine that these machines' kernels may not run.  Each such
# package goes to every apt-get install, so that none comes in as what
# another package recommends.
missing=() add=() remove=() absent=()
for package in $(words "${uses[@]}"); do
	installed=""
	if is_installed "${package%-}"; then
		installed=1
	fi
	case $package in
	*-) if [ -n "$installed" ]; then missing+=("$package") remove+=("${package%-}"); else absent+=("$package"); fi ;;
	*) [ -n "$installed" ] || { missing+=("$package") && add+=("$package"); } ;;
	esac
done
((${#missing[@]})) || exit 0

as_root=()
if [ "$(id -u)" != 0 ]; then
	if ! command -v sudo >/dev/null; then
		echo "setup.sh: run as root, or install sudo, to install: ${missing[*]}" >&2
		exit 1
	fi
	as_root=(sudo)
fi
# Packages of another architecture (musl-dev:arm64) need it added first.
for package in "${missing[@]}"; do
	case $package in *-) ;; *:*)
		arch=${package#*:}
		dpkg --print-foreign-architectures | grep -x "$arch" >/dev/null ||
			"${as_root[@]}" dpkg --add-architecture "$arch"
		;;
	esac
done
# apt-get, waiting while another apt holds a lock rather than failing:
# dpkg's with DPkg::Lock::Timeout, the package lists' (which update takes
# only once it has fetched them) by trying again, for up to ten minutes.
apt_get() {
	local log try
	log=$(mktemp)
	for try in $(seq 20); do
		if "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get \
			-o DPkg::Lock::Timeout=600 "$@" </dev/null 2>"$log"; then
			rm -f "$log"
			return 0
		fi
		grep -q 'Could not get lock' "$log" || break
		echo "setup.sh: another apt holds a lock; trying again in 30 s ($try of 20)"
		sleep 30
	done
	cat "$log" >&2
	rm -f "$log"
	return 1
}
apt_get update -qq
# A package that this Debian's archive lacks is named, with the targets
# that need it, rather than left to apt's "Unable to locate package"; the
# rest are installed all the same.
known=$(apt-cache policy "${add[@]}" 2>/dev/null | sed -n 's/^\([^ ].*\):$/\1/p')
lacking=() install=() adding=()
for package in "${missing[@]}"; do
	case $package in *-) ;; *)
		if ! grep -Fx -- "$package" <<<"$known" >/dev/null; then
			lacking+=("$package")
			continue
		fi
		adding+=("$package")
		;;
	esac
	install+=("$package")
done
if ((${#install[@]})); then
	echo "setup.sh:${adding[*]:+ installing ${adding[*]}}${remove[*]:+ removing ${remove[*]}}"
	apt_get install -y -qq "${install[@]}" "${absent[@]}" >/dev/null
fi
if ((${#lacking[@]})); then
	# The rows that name one, in whichever column lists their packages.
	rows=$(awk -v lacking=" ${lacking[*]} " '!/^#/ && NF {
		for (f = 2; f <= NF; f++) {
			n = split($f, words, ",")
			for (i = 1; i <= n; i++) if (index(lacking, " " words[i] " ")) { printf "%s ", $1; next }
		} }' "$(dirname "$0")/packaging/targets")
	echo "setup.sh: this Debian has no $(listed "${lacking[@]}"); the rest is installed" >&2
	if [ -n "$rows" ]; then
		echo "setup.sh: so packaging/target cannot build ${rows% } here, nor packaging/release, which builds every target" >&2
	fi
	case " ${lacking[*]} " in *":armel "*)
		echo "setup.sh: armel, whose musl the armhf target takes, ends with Debian 13: make the release on Debian 12, as CONTRIBUTING.md says, or 13" >&2
		;;
	esac
	exit 1
fi
