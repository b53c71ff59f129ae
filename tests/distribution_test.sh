#!/usr/bin/env bash
# Builds, tests and packages the source tarball as Debian and an RPM
# distribution would, with nothing overridden: dpkg-buildpackage with a
# debian/ whose rules are plain dh, and rpmbuild -ta with the tarball's own
# RPM recipe.  Each build runs as nobody, without network, with TMPDIR on a
# 1 GiB tmpfs, so it needs root to set that up.  Then: each package holds
# the dynamic program and its manual page; the .deb depends on libc6 and
# lintian --pedantic finds nothing; the program gets exactly the flags
# that dpkg gives it, by default and with hardening=+all and -all, and
# blhc --all finds nothing in the +all build; rpmbuild's flags are the
# program's too, and rpmlint, set as Fedora is, finds no error.  The
# tarball is packaging/source-tarball's, of the tracked files as they
# stand in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "distribution_test: $*" >&2
	exit 1
}
[ "$(id -u)" = 0 ] ||
	fail "run as root: the builds run as nobody, without network, with TMPDIR on a tmpfs"
version=$(cmake -P packaging/version.cmake)
name=triangle_validity_by_sides-$version
# Every command run as nobody runs in here, never in the clone, whose
# folder may be one that only its owner can enter.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/home"
chown -R nobody:nogroup "$work"
setpriv --reuid=nobody --regid=nogroup --clear-groups -- test -x "$work" ||
	fail "nobody cannot enter $work, where the builds run as nobody: set TMPDIR to a folder that every user can enter"

echo "+ packaging/source-tarball: $name.tar.gz"
packaging/source-tarball "$work" >/dev/null

# Runs the command in folder DIR as nobody, in namespaces of its own: no
# network, and TMPDIR a 1 GiB tmpfs.  Its output goes to LOG.
isolated() {
	local dir=$1 log=$2
	shift 2
	chown -R nobody:nogroup "$work"
	# shellcheck disable=SC2016 # the inner shell expands them
	unshare --net --mount -- sh -c 'mount -t tmpfs -o size=1g tmpfs "$0" && cd "$1" && shift && exec "$@"' \
		"$work/tmp" "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$work/home" \
		TMPDIR="$work/tmp" LC_ALL=C.UTF-8 \
		setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@" >"$log" 2>&1 ||
		{ tail -n 60 "$log"; fail "$* failed; its log is above"; }
}

# PROGRAM is dynamic: it names a loader and the C library.
check_dynamic() {
	local headers
	headers=$(readelf -l -d "$1")
	grep -q 'Requesting program interpreter' <<<"$headers" || fail "$2: the program is not dynamic"
	grep -q '(NEEDED).*\[libc\.so' <<<"$headers" || fail "$2: the program does not use the C library"
}

echo "+ Debian: dpkg-buildpackage -us -uc -b, with dh \$@ --buildsystem=cmake"
src=$work/deb/triangle-validity-by-sides-$version
mkdir -p "$src"
tar -xzf "$work/$name.tar.gz" -C "$src" --strip-components=1
mkdir -p "$src/debian/source"
echo '3.0 (quilt)' >"$src/debian/source/format"
cat >"$src/debian/control" <<'EOF'
Source: triangle-validity-by-sides
Section: utils
Priority: optional
Maintainer: A Packager <packager@debian.org>
Build-Depends: debhelper-compat (= 13), cmake, libgtest-dev, groff-base
Standards-Version: 4.6.2
Rules-Requires-Root: no

Package: triangle-validity-by-sides
Architecture: any
Depends: ${shlibs:Depends}, ${misc:Depends}
Description: tell whether three side lengths can form a triangle
 triangle_validity_by_sides asks for three side lengths, reads them from
 standard input as whole numbers, and says whether they satisfy the
 triangle inequality.
EOF
# Two entries: lintian asks a first upload to close its ITP bug.  Dated by
# the release, since their date becomes every file's.
released=$(sed -n 's/^## [0-9.]* - //p' CHANGELOG.md | head -n 1)
cat >"$src/debian/changelog" <<EOF
triangle-validity-by-sides ($version-2) unstable; urgency=medium

  * Rebuilt.

 -- A Packager <packager@debian.org>  $(date -R -u -d "$released + 1 day")

triangle-validity-by-sides ($version-1) unstable; urgency=medium

  * Packaged from the release tarball.

 -- A Packager <packager@debian.org>  $(date -R -u -d "$released")
EOF
{
	printf '%s\n' 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
		'Upstream-Name: triangle_validity_by_sides' '' 'Files: *' \
		'Copyright: 2026 The triangle_validity_by_sides authors' 'License: Expat'
	sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$src/debian/copyright"
printf '%s\n' '#!/usr/bin/make -f' '%:' '	dh $@ --buildsystem=cmake' >"$src/debian/rules"
chmod 755 "$src/debian/rules"

# dpkg-buildpackage with DEB_BUILD_MAINT_OPTIONS=OPTIONS and
# DEB_BUILD_OPTIONS=BUILD_OPTIONS, its log in LOG; then the program's
# compile and link lines hold dpkg's flags for those options and, of the
# project's, only what plain CMake adds.  dh passes CPPFLAGS in CXXFLAGS,
# since CMake reads no CPPFLAGS.
deb_build() {
	local options=$1 build_options=$2 log=$3
	echo "+ DEB_BUILD_MAINT_OPTIONS=$options DEB_BUILD_OPTIONS=$build_options dpkg-buildpackage -us -uc -b"
	isolated "$src" "$log" env DEB_BUILD_MAINT_OPTIONS="$options" DEB_BUILD_OPTIONS="$build_options" \
		dpkg-buildpackage -us -uc -b
	flags() { (cd "$src" && DEB_BUILD_MAINT_OPTIONS=$options dpkg-buildflags --get "$1"); }
	bash tests/build_flags_test.sh "$log" "$(flags CXXFLAGS) $(flags CPPFLAGS)" "$(flags LDFLAGS)"
}

deb_build "" "" "$work/deb/build.log"
grep -E '^ *[0-9]+% tests passed|^[0-9]+/[0-9]+ Test' "$work/deb/build.log" | tail -n 1
deb=$(echo "$work/deb/triangle-validity-by-sides_$version-2_"*.deb)
[ -f "$deb" ] || fail "dpkg-buildpackage made no .deb"
dpkg-deb -f "$deb" Depends | grep 'libc6' >/dev/null || fail "the .deb does not depend on libc6"
dpkg-deb -x "$deb" "$work/deb/root"
check_dynamic "$work/deb/root/usr/bin/triangle_validity_by_sides" "$(basename "$deb")"
[ -f "$work/deb/root/usr/share/man/man1/triangle_validity_by_sides.1.gz" ] ||
	fail "the .deb has no manual page"
echo "+ lintian --pedantic $(basename "$deb")"
(cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$work/home" \
	lintian --pedantic --fail-on error,warning,pedantic "$deb")
# blhc judges a build by Debian's whole set of flags, which +all gives;
# -all it does not know.  --debian: Debian's GCC makes a PIE by default,
# so neither dpkg nor the build passes -fPIE.  Neither of these builds runs
# the tests again.
deb_build hardening=+all nocheck "$work/deb/build-all.log"
echo "+ blhc --all --debian"
blhc --all --debian "$work/deb/build-all.log"
deb_build hardening=-all nocheck "$work/deb/build-none.log"

echo "+ RPM: rpmbuild -ta $name.tar.gz"
mkdir "$work/rpm"
# Debian's rpm has no database of the build's dependencies to check.
isolated "$work/rpm" "$work/rpm/build.log" rpmbuild -ta --nodeps \
	--define "_topdir $work/rpm" "$work/$name.tar.gz"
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
check_dynamic "$work/rpm/root/usr/bin/triangle_validity_by_sides" "$(basename "$rpm")"
rpm -qlp "$rpm"
rpm -qlp "$rpm" | grep '^/usr/share/man/man1/triangle_validity_by_sides\.1' >/dev/null ||
	fail "the .rpm has no manual page"
echo "+ rpmlint $(basename "$rpm")"
rpmlint -c packaging/rpmlint.toml "$rpm" | tee "$work/rpmlint.log"
! grep -q ' E: ' "$work/rpmlint.log" || fail "rpmlint reports an error"
echo "distribution_test: both build, test and package from the tarball"
