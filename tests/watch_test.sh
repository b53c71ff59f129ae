#!/usr/bin/env bash
# Takes the signed set in dist/ as a Debian packager's uscan would: serves
# it over HTTP on 127.0.0.1, as the page of releases, and runs uscan with
# the watch file exactly as CONTRIBUTING.md gives it, and the set's key as
# debian/upstream/signing-key.asc.  uscan must name the set's version as
# the newest, not a machine's archive; download the source tarball and
# verify its signature; and refuse the tarball changed by one byte.  Run
# from the root of the clone that made the set.
#
#   tests/watch_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh
# shellcheck source=tests/local_server.sh
. tests/local_server.sh

fail() {
	echo "watch_test: $*" >&2
	exit 1
}
[ -f dist/signing-key.asc ] || fail "dist/ holds no signed set: packaging/release makes one with a key"
version=$(cmake -P packaging/version.cmake)
tarball=triangle_validity_by_sides-$version.tar.gz
work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT

# The set as it is, and with its source tarball changed by one byte.
mkdir -p "$work/site/good" "$work/site/changed"
cp -a dist/. "$work/site/good/"
cp -a dist/. "$work/site/changed/"
printf 'x' | dd of="$work/site/changed/$tarball" bs=1 seek=100 conv=notrunc status=none
serve "$work/site" "$work/server.log" || fail "cannot serve the set"

# A source package's debian/ at the set's version, with the watch file
# for the page of releases SITE.
#   package SITE
package() {
	local dir=$work/$1/triangle-validity-by-sides-$version
	mkdir -p "$dir/debian/upstream"
	cp dist/signing-key.asc "$dir/debian/upstream/"
	# shellcheck disable=SC2154 # port: set by serve, tests/local_server.sh
	documented_block CONTRIBUTING.md "debian/watch file" |
		sed "s|https://HOME/PAGE/OF/RELEASES/|http://127.0.0.1:$port/$1/|" >"$dir/debian/watch"
	cat >"$dir/debian/changelog" <<EOF
triangle-validity-by-sides ($version-1) unstable; urgency=medium

  * Packaged from the release tarball.

 -- A Packager <packager@debian.org>  $(date -R -u)
EOF
	printf '%s\n' "$dir"
}

good=$(package good)
echo "+ uscan --report --verbose"
(cd "$good" && uscan --report --verbose) >"$work/report.log" 2>&1 || true
grep -F "Newest version of triangle-validity-by-sides on remote site is $version, local version is $version" "$work/report.log" ||
	{ cat "$work/report.log"; fail "uscan did not name $version as the newest version"; }

echo "+ uscan --download-current-version --verbose"
(cd "$good" && uscan --download-current-version --verbose --destdir "$work/good") >"$work/download.log" 2>&1 ||
	{ cat "$work/download.log"; fail "uscan did not download and verify $tarball"; }
grep -F "Good signature" "$work/download.log" || { cat "$work/download.log"; fail "uscan did not verify the signature"; }
cmp "$work/good/$tarball" "dist/$tarball" || fail "uscan downloaded another $tarball"

changed=$(package changed)
echo "+ uscan refuses $tarball changed by one byte"
if (cd "$changed" && uscan --download-current-version --verbose --destdir "$work/changed") >"$work/changed.log" 2>&1; then
	cat "$work/changed.log"
	fail "uscan took a tarball changed after signing"
fi
grep -F "BAD signature" "$work/changed.log" || { cat "$work/changed.log"; fail "uscan refused the tarball without saying why"; }
echo "watch_test: uscan finds $version, verifies it, and refuses it changed"
