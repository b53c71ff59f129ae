#!/usr/bin/env bash
# Builds, tests and packages the source tarball as an RPM distribution
# would, with nothing overridden: rpmbuild -ta with the tarball's own
# recipe, as nobody, without network, with TMPDIR on a 1 GiB tmpfs, so it
# needs root to set that up.  Then: the .rpm holds the dynamic program and
# its manual page; the program gets exactly rpm's flags; and rpmlint, set
# as Fedora is, finds no error.  The tarball is packaging/source-tarball's,
# of the tracked files as they stand in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "rpm_test: $*" >&2
	exit 1
}
[ "$(id -u)" = 0 ] ||
	fail "run as root: the build runs as nobody, without network, with TMPDIR on a tmpfs"
version=$(cmake -P packaging/version.cmake)
name=triangle_validity_by_sides-$version
# Every command run as nobody runs in here, never in the clone, whose
# folder may be one that only its owner can enter.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/home" "$work/rpm"
chown -R nobody:nogroup "$work"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$work" ||
	fail "nobody cannot enter $work, where the build runs as nobody: set TMPDIR to a folder that every user can enter"

echo "+ packaging/source-tarball: $name.tar.gz"
packaging/source-tarball "$work" >/dev/null

echo "+ rpmbuild -ta $name.tar.gz"
# As nobody, in namespaces of its own: no network, and TMPDIR a 1 GiB
# tmpfs.  Debian's rpm has no database of the build's dependencies to
# check.
chown -R nobody:nogroup "$work"
# shellcheck disable=SC2016 # the inner shell expands them
unshare --net --mount -- sh -c 'mount -t tmpfs -o size=1g tmpfs "$0" && cd "$1" && shift && exec "$@"' \
	"$work/tmp" "$work/rpm" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home" \
	TMPDIR="$work/tmp" LC_ALL=C.UTF-8 \
	setpriv --reuid=nobody --regid=nogroup --clear-groups -- rpmbuild -ta --nodeps \
	--define "_topdir $work/rpm" "$work/$name.tar.gz" >"$work/rpm/build.log" 2>&1 ||
	{ tail -n 60 "$work/rpm/build.log"; fail "rpmbuild failed; its log is above"; }
grep -E '^ *[0-9]+% tests passed' "$work/rpm/build.log"
# The flags that rpm's %set_build_flags exports, as the recipe's build
# had them.
# shellcheck disable=SC2016 # the inner shell expands them
rpm_flags=$(env -i sh -c "$(rpm --eval '%{?set_build_flags}')"' >/dev/null; printf "%s\n%s" "$CXXFLAGS" "$LDFLAGS"')
bash tests/build_flags_test.sh "$work/rpm/build.log" "$(sed -n 1p <<<"$rpm_flags")" "$(sed -n 2p <<<"$rpm_flags")"
rpm=$(echo "$work/rpm/RPMS"/*/"$name"-1.*.rpm)
[ -f "$rpm" ] || fail "rpmbuild made no .rpm"
mkdir "$work/rpm/root"
rpm2cpio "$rpm" | cpio -idm --quiet -D "$work/rpm/root"
headers=$(readelf -l -d "$work/rpm/root/usr/bin/triangle_validity_by_sides") || fail "the .rpm has no program"
grep -q 'Requesting program interpreter' <<<"$headers" || fail "$(basename "$rpm"): the program is not dynamic"
grep -q '(NEEDED).*\[libc\.so' <<<"$headers" || fail "$(basename "$rpm"): the program does not use the C library"
rpm -qlp "$rpm"
rpm -qlp "$rpm" | grep '^/usr/share/man/man1/triangle_validity_by_sides\.1' >/dev/null ||
	fail "the .rpm has no manual page"
echo "+ rpmlint $(basename "$rpm")"
rpmlint -c packaging/rpmlint.toml "$rpm" | tee "$work/rpmlint.log"
! grep -q ' E: ' "$work/rpmlint.log" || fail "rpmlint reports an error"
echo "rpm_test: the tarball builds, tests and packages as RPM does"
