#!/usr/bin/env bash
# Installs the build into a scratch prefix and packages it as a .deb, then
# checks that each holds the program and its manual page, the install
# nothing else, and that the program they hold runs.  Of the package it
# checks what CI relies on: the program stripped; with READELF, hardened as Debian's own (a PIE, a
# GNU_RELRO segment, BIND_NOW) where HARDENED is ON; the lintian override
# there exactly when the program is static; with LINTIAN, no error, warning
# or pedantic tag from it.  CONFIG is the configuration to install and
# package, the one built (a multi-config build holds several); empty for a
# single-config build without a build type.
# Usage: package_test.sh BUILD_DIR CONFIG DPKG_DEB STATIC HARDENED [READELF [LINTIAN]]
set -euo pipefail
build=$1 config=$2 dpkg_deb=$3 static=$4 hardened=$5 readelf=${6:-} lintian=${7:-}
cmake=${CMAKE_COMMAND:-cmake} cpack=${CPACK_COMMAND:-cpack} gzip=${GZIP_COMMAND:-gzip}
install_config=() cpack_config=()
if [ -n "$config" ]; then
	install_config=(--config "$config") cpack_config=(-C "$config")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
	echo "$*" >&2
	exit 1
}

check_prefix() {
	local prefix=$1 out
	"$gzip" -t "$prefix/share/man/man1/triangle_validity_by_sides.1.gz"
	out=$(printf '3 4 5\n' | "$prefix/bin/triangle_validity_by_sides")
	[ "$out" = "Enter the three sides: The side lengths satisfy the triangle inequality." ] ||
		fail "$prefix/bin/triangle_validity_by_sides wrote: $out"
}

"$cmake" --install "$build" "${install_config[@]}" --prefix "$work/prefix" >/dev/null
check_prefix "$work/prefix"
# What a distribution's package takes: the program and its page, nothing
# that only the project's .deb carries.
installed=$(cd "$work/prefix" && find . ! -type d | sort)
[ "$installed" = "$(printf '%s\n' ./bin/triangle_validity_by_sides ./share/man/man1/triangle_validity_by_sides.1.gz)" ] ||
	fail "a plain install holds other files than the program and its manual page: $installed"

"$cpack" -G DEB "${cpack_config[@]}" --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
deb=$(echo "$work"/deb/*.deb)
[ "$("$dpkg_deb" -f "$deb" Package)" = triangle-validity-by-sides ]
"$dpkg_deb" -f "$deb" Version Maintainer Description
"$dpkg_deb" -x "$deb" "$work/root"
check_prefix "$work/root/usr"
doc=$work/root/usr/share/doc/triangle-validity-by-sides
grep -q '^License: Expat$' "$doc/copyright"
"$gzip" -t "$doc/changelog.gz"
override=$work/root/usr/share/lintian/overrides/triangle-validity-by-sides
if [ "$static" = ON ]; then
	[ -f "$override" ] || fail "the static program's package lacks its lintian override"
else
	[ ! -e "$override" ] || fail "the dynamic program's package carries the static one's override"
fi

program=$work/root/usr/bin/triangle_validity_by_sides
if [ -n "$readelf" ]; then
	headers=$("$readelf" -S -h -l -d "$program")
	! grep -q '\.symtab' <<<"$headers" || fail "the packaged program is not stripped"
	if [ "$hardened" = ON ]; then
		grep -Eq '^ *Type: +DYN ' <<<"$headers" || fail "the packaged program is not a PIE"
		grep -q GNU_RELRO <<<"$headers" || fail "the packaged program has no GNU_RELRO segment"
		grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW' <<<"$headers" ||
			fail "the packaged program is not bound now"
		echo "readelf: stripped, a PIE, GNU_RELRO, BIND_NOW"
	else
		echo "readelf: stripped"
	fi
fi
if [ -n "$lintian" ]; then
	"$lintian" --pedantic --fail-on error,warning,pedantic "$deb"
	echo "lintian --pedantic: no error, warning or pedantic tag"
fi
echo "installed and packaged: $(basename "$deb")"
