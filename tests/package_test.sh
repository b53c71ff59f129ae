#!/usr/bin/env bash
# Installs the build into a scratch prefix and packages it as a .deb, then
# checks that each holds the program and its manual page, and that the
# program they hold runs; with LINTIAN, that the package draws no error or
# warning from it.  CONFIG is the configuration to install and package, the
# one built (a multi-config build holds several); empty for a single-config
# build without a build type.
# Usage: package_test.sh BUILD_DIR CONFIG DPKG_DEB [LINTIAN]
set -euo pipefail
build=$1 config=$2 dpkg_deb=$3 lintian=${4:-}
cmake=${CMAKE_COMMAND:-cmake} cpack=${CPACK_COMMAND:-cpack} gzip=${GZIP_COMMAND:-gzip}
install_config=() cpack_config=()
if [ -n "$config" ]; then
	install_config=(--config "$config") cpack_config=(-C "$config")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_prefix() {
	local prefix=$1 out
	"$gzip" -t "$prefix/share/man/man1/triangle_validity_by_sides.1.gz"
	out=$(printf '3 4 5\n' | "$prefix/bin/triangle_validity_by_sides")
	if [ "$out" != "Enter the three sides: The side lengths satisfy the triangle inequality." ]; then
		echo "$prefix/bin/triangle_validity_by_sides wrote: $out" >&2
		exit 1
	fi
}

"$cmake" --install "$build" "${install_config[@]}" --prefix "$work/prefix" >/dev/null
check_prefix "$work/prefix"
if [ -e "$work/prefix/share/lintian" ]; then
	echo "a plain install holds the package's lintian override" >&2
	exit 1
fi

"$cpack" -G DEB "${cpack_config[@]}" --config "$build/CPackConfig.cmake" -B "$work/deb" >/dev/null
deb=$(echo "$work"/deb/*.deb)
[ "$("$dpkg_deb" -f "$deb" Package)" = triangle-validity-by-sides ]
"$dpkg_deb" -f "$deb" Version Maintainer Description
"$dpkg_deb" -x "$deb" "$work/root"
check_prefix "$work/root/usr"
doc=$work/root/usr/share/doc/triangle-validity-by-sides
grep -q '^License: Expat$' "$doc/copyright"
"$gzip" -t "$doc/changelog.gz"
if [ -n "$lintian" ]; then
	"$lintian" --pedantic --fail-on error,warning "$deb"
	echo "lintian --pedantic: no error or warning"
fi
echo "installed and packaged: $(basename "$deb")"
