#!/usr/bin/env bash
# In a verbose build's LOG, the program's compile and link lines hold
# every flag the builder gave, CXXFLAGS on both and LDFLAGS on the link
# line, and of their own only what plain CMake adds: the language
# standard, warnings (no -Wformat or -Werror, which are hardening), the
# version's definition, the compiler's output and dependency options (no
# build type's -O or -DNDEBUG: the builder's flags rule), and on the link line the linker's
# dependency file that newer CMake (3.31) asks for.
# Usage: build_flags_test.sh LOG CXXFLAGS LDFLAGS
set -euo pipefail
log=$1
read -ra cxxflags <<<"$2"
read -ra ldflags <<<"$3"

fail() {
	echo "build_flags_test: $*" >&2
	exit 1
}
own='^(-std=(c|gnu)\+\+20|-W[a-z][a-z-]*|-DTRIANGLE_VERSION=.*|-MD)$'
not_own='^-W(format|error)'
own_link='^-Wl,--dependency-file=CMakeFiles/triangle_validity_by_sides\.dir/link\.d$'

# The command on LINE, less the "cd DIR && " of Make and the "[1/4] " of
# Ninja.
command_of() { sed -E 's/^\[[0-9]+\/[0-9]+\] //; s/^cd [^ ]+ && //' <<<"$1"; }

# Checks the line WHAT, in which every FLAG must stand; OWN_HERE matches
# what else plain CMake adds there alone, beside $own.
check_line() {
	local what=$1 own_here=$2 line=$3 word skip=1 flag words
	shift 3
	read -ra words <<<"$line"
	for word in "${words[@]}"; do
		if ((skip)); then
			skip=0
			continue
		fi
		case $word in
		-o | -c | -MT | -MF) skip=1 ;;
		-*)
			for flag; do
				[ "$word" = "$flag" ] && continue 2
			done
			[[ ($word =~ $own && ! $word =~ $not_own) || $word =~ $own_here ]] ||
				fail "the $what line holds $word, neither the builder's nor plain CMake's: $line"
			;;
		esac
	done
	for flag; do
		[[ " $line " == *" $flag "* ]] || fail "the $what line lacks the builder's $flag: $line"
	done
	echo "the $what line: the builder's flags and plain CMake's"
}

compile=$(grep -E -- ' -c [^ ]*/triangle_validity_by_sides\.cpp$' "$log" | head -n 1) ||
	fail "$log holds no compile line of the program"
link=$(grep -E -- ' -o triangle_validity_by_sides( |$)' "$log" | grep -v -- ' -c ' | head -n 1) ||
	fail "$log holds no link line of the program"
check_line compile '^$' "$(command_of "$compile")" "${cxxflags[@]}"
check_line link "$own_link" "$(command_of "$link")" "${cxxflags[@]}" "${ldflags[@]}"
