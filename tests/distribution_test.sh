#!/usr/bin/env bash
# Builds, tests and packages the source tarball as Debian and an RPM
# distribution would, with nothing overridden: dpkg-buildpackage with the
# debian/control, debian/rules and debian/tests/control that
# CONTRIBUTING.md gives, and rpmbuild -ta with the tarball's own RPM
# recipe.  Each build runs as nobody, without network, with TMPDIR on a
# 1 GiB tmpfs, so it needs root to set that up.  Then: each package holds
# the dynamic program and its manual page; the .deb depends on libc6 and
# lintian --pedantic finds nothing but the info tag CONTRIBUTING.md
# expects; the program gets exactly the flags that dpkg gives it, by
# default and with hardening=+all and -all, and blhc --all --debian finds
# nothing in the +all build; the last two builds are nocheck, profile and
# option, and build no test, their .debs holding the same files; the
# autopkgtest passes against the .deb installed; rpmbuild's flags are the
# program's too, and rpmlint, set as Fedora is, finds no error.  The
# tarball is packaging/source-tarball's, of the tracked files as they
# stand in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh
# shellcheck source=tests/throwaway_machine.sh
. tests/throwaway_machine.sh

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
documented_block CONTRIBUTING.md "debian/control file" >"$src/debian/control"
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
documented_block CONTRIBUTING.md "debian/rules file" >"$src/debian/rules"
chmod 755 "$src/debian/rules"
mkdir "$src/debian/tests"
documented_block CONTRIBUTING.md "debian/tests/control file" >"$src/debian/tests/control"

# dpkg-buildpackage with DEB_BUILD_MAINT_OPTIONS=OPTIONS, and with or
# without NOCHECK, both the build profile and the build option; its log in
# LOG.  Then the program's compile and link lines hold dpkg's flags for
# those options and, of the project's, only what plain CMake adds (dh
# passes CPPFLAGS in CXXFLAGS, since CMake reads no CPPFLAGS); with
# nocheck no test is built or run, and the .deb holds the files of the
# first build's.
deb_build() {
	local options=$1 nocheck=$2 log=$3
	echo "+ DEB_BUILD_MAINT_OPTIONS=$options DEB_BUILD_PROFILES=$nocheck DEB_BUILD_OPTIONS=$nocheck dpkg-buildpackage -us -uc -b"
	isolated "$src" "$log" env DEB_BUILD_MAINT_OPTIONS="$options" DEB_BUILD_PROFILES="$nocheck" \
		DEB_BUILD_OPTIONS="$nocheck" dpkg-buildpackage -us -uc -b
	flags() { (cd "$src" && DEB_BUILD_MAINT_OPTIONS=$options dpkg-buildflags --get "$1"); }
	bash tests/build_flags_test.sh "$log" "$(flags CXXFLAGS) $(flags CPPFLAGS)" "$(flags LDFLAGS)"
	deb=$(echo "$work/deb/triangle-validity-by-sides_$version-2_"*.deb)
	[ -f "$deb" ] || fail "dpkg-buildpackage made no .deb"
	dpkg-deb -c "$deb" | awk '{ print $NF }' >"$log.files"
	[ -n "$nocheck" ] || return 0
	! grep -E 'cli_test|unix_test|ctest|tests passed' "$log" ||
		fail "with nocheck, the build built or ran the tests: the lines above are from $log"
	diff "$work/deb/build.log.files" "$log.files" || fail "with nocheck, the .deb holds other files"
	echo "nocheck: no test built or run, and the .deb holds the same files"
}

deb_build "" "" "$work/deb/build.log"
grep -E '^ *[0-9]+% tests passed|^[0-9]+/[0-9]+ Test' "$work/deb/build.log" | tail -n 1
dpkg-deb -f "$deb" Depends | grep 'libc6' >/dev/null || fail "the .deb does not depend on libc6"
dpkg-deb -x "$deb" "$work/deb/root"
check_dynamic "$work/deb/root/usr/bin/triangle_validity_by_sides" "$(basename "$deb")"
[ -f "$work/deb/root/usr/share/man/man1/triangle_validity_by_sides.1.gz" ] ||
	fail "the .deb has no manual page"
cp "$deb" "$work/checked.deb"
echo "+ lintian --pedantic --display-info $(basename "$deb")"
(cd "$work" && setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME="$work/home" \
	lintian --pedantic --display-info --fail-on error,warning,pedantic "$deb") | tee "$work/lintian.log"
info=$(sed -n 's/^I: [^ ]* \([^ ]*\).*/\1/p' "$work/lintian.log" | sort -u | tr '\n' ' ')
[ "$info" = "hardening-no-bindnow hardening-no-fortify-functions " ] ||
	fail "lintian's info tags are $info, not the two that CONTRIBUTING.md says to expect"
# blhc judges a build by Debian's whole set of flags, which +all gives;
# -all it does not know.  --debian: Debian's GCC makes a PIE by default,
# so neither dpkg nor the build passes -fPIE.  These builds are nocheck.
deb_build hardening=+all nocheck "$work/deb/build-all.log"
echo "+ blhc --all --debian"
blhc --all --debian "$work/deb/build-all.log"
deb_build hardening=-all nocheck "$work/deb/build-none.log"

# The autopkgtest of debian/tests/control, against the first build's .deb
# installed on a throwaway copy of this machine, from a fresh copy of the
# source, as nobody, as autopkgtest runs a test that needs no root.
echo "+ autopkgtest: debian/tests/control's Test-Command, with the .deb installed"
machine=$work/machine
mkdir -p "$machine/upper/srv"
tar -xzf "$work/$name.tar.gz" -C "$machine/upper/srv"
cp -a "$src/debian" "$machine/upper/srv/$name/"
cp "$work/checked.deb" "$machine/upper/srv/"
sed -n 's/^Test-Command: //p' "$src/debian/tests/control" >"$machine/upper/srv/test-command"
on_throwaway_machine "$machine" "
	dpkg -i /srv/checked.deb >/dev/null
	chown -R nobody:nogroup /srv
	cd /srv/$name
	setpriv --reuid=nobody --regid=nogroup --clear-groups -- env HOME=/tmp \
		sh -ec 'AUTOPKGTEST_TMP=\$(mktemp -d) && export AUTOPKGTEST_TMP && sh -e /srv/test-command'" \
	>"$work/autopkgtest.log" 2>&1 ||
	{ tail -n 60 "$work/autopkgtest.log"; fail "the autopkgtest failed; its log's end is above"; }
grep -E '^ *[0-9]+% tests passed' "$work/autopkgtest.log"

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
