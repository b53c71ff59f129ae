#!/usr/bin/env bash
# Installs the build into a scratch prefix and packages it as a .deb, then
# checks that each holds the program and its manual page, the install
# nothing else, and that the program they hold runs.  Of the package it
# checks what CI relies on: the program stripped, the lintian override
# there exactly when LINK is static or static-pie, and no error, warning or
# pedantic tag from lintian.  CONFIG is the configuration to install and
# package, the one built (a multi-config build holds several); empty for a
# single-config build without a build type.  A tool that CMake did not
# find (a -NOTFOUND) fails the test.
# Usage: package_test.sh BUILD_DIR CONFIG LINK DPKG_DEB READELF LINTIAN
set -euo pipefail
build=$1 config=$2 link=$3 dpkg_deb=$4 readelf=$5 lintian=$6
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
for tool in "$dpkg_deb" "$readelf" "$lintian"; do
	case $tool in *-NOTFOUND | "")
		fail "${tool%-NOTFOUND} not found: the package cannot be checked (./setup.sh test installs it)"
		;;
	esac
done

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
if [ "$link" != dynamic ]; then
	[ -f "$override" ] || fail "the static program's package lacks its lintian override"
else
	[ ! -e "$override" ] || fail "the dynamic program's package carries the static one's override"
fi

program=$work/root/usr/bin/triangle_validity_by_sides
! "$readelf" -S "$program" | grep '\.symtab' >/dev/null || fail "the packaged program is not stripped"
"$lintian" --pedantic --fail-on error,warning,pedantic "$deb"
echo "stripped; lintian --pedantic: no error, warning or pedantic tag"
echo "installed and packaged: $(basename "$deb")"
