#!/usr/bin/env bash
# Builds the source tarball as Debian does, in each suite of $suites, with
# the debian/ files that CONTRIBUTING.md gives and the sbuild line it
# gives: in a clean chroot that mmdebstrap --variant=buildd makes from
# Debian's mirror, which holds nothing of the build dependencies but what
# debian/control names, and with no network during the build.  In each
# suite: the build and its tests pass; the .deb holds the dynamic program,
# its manual page and documents, and depends on libc6; the program gets
# exactly the flags of that suite's dpkg-buildflags; that suite's lintian
# (--pedantic --display-info) finds no tag but those that CONTRIBUTING.md
# expects there; and the autopkgtest passes against the .deb, run by
# autopkgtest in the same chroot.  In $extra_suite too: nocheck builds,
# profile and option, with hardening=+all and -all, which build no test,
# pack the same files and get exactly dpkg's flags; blhc --all --debian
# finds nothing in the +all build.  The tarball is packaging/source-tarball's,
# of the tracked files as they stand in the tree.
#
#   tests/debian_test.sh [SUITE...]      (no suite: every one, side by side)
#
# The chroots' tarballs are kept in DEBIAN_CHROOTS, made there when missing
# (a folder of the test's own, removed at the end, when it is unset), from
# DEBIAN_MIRROR, or else the mirror this machine's apt uses.  sbuild's
# unshare mode maps the chroot's users to subordinate ids: a user without
# a range in /etc/subuid and /etc/subgid gets one here if root.
set -euo pipefail
# A failure in a command substitution stops the test there, too.
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh

# The suites, oldest first: Debian 11, the oldest this project builds on,
# to unstable, where a package is uploaded.
suites=(bullseye bookworm trixie unstable)
# The suite of the extra builds: this machine's own, whose blhc knows its
# flags.
extra_suite=bookworm
package=triangle-validity-by-sides
home_page=https://example.org/triangle_validity_by_sides

fail() {
	echo "debian_test: $*" >&2
	exit 1
}
chosen=("${@:-${suites[@]}}")
for suite in "${chosen[@]}"; do
	case " ${suites[*]} " in *" $suite "*) ;; *) fail "no suite '$suite'; the suites are: ${suites[*]}" ;; esac
done
for tool in sbuild mmdebstrap autopkgtest newuidmap gpg dpkg-source blhc; do
	command -v "$tool" >/dev/null || fail "$tool is missing: ./setup.sh release installs it"
done

# sbuild's unshare mode needs a range of subordinate ids for the user.
user=$(id -un)
for kind in uid gid; do
	grep -q "^$user:" "/etc/sub$kind" 2>/dev/null && continue
	[ "$(id -u)" = 0 ] || fail "$user has no range in /etc/sub$kind, which sbuild's unshare mode needs: ask root for one"
	# After every range given already, so that none overlaps.
	start=$(awk -F: '$2 + $3 > end { end = $2 + $3 } END { print (end > 100000 ? end : 100000) }' \
		"/etc/sub$kind" 2>/dev/null || echo 100000)
	usermod "--add-sub${kind}s" "$start-$((start + 65535))" "$user" || fail "cannot add a range to /etc/sub$kind"
	echo "debian_test: gave $user the sub${kind}s $start-$((start + 65535)) in /etc/sub$kind, for sbuild's unshare mode"
done

# shellcheck source=tests/debian_mirror.sh
. tests/debian_mirror.sh
mirror=$(debian_mirror) || fail "no mirror to make the chroots from"

# The chroot's users are subordinate ids: they must be able to read what
# sbuild and autopkgtest give them from here.
work=$(mktemp -d)
trap '[ ! -d "$work/gnupg" ] || GNUPGHOME=$work/gnupg gpgconf --kill gpg-agent; rm -rf "$work"' EXIT
chmod 755 "$work"
chroots=${DEBIAN_CHROOTS:-$work/chroots}
mkdir -p "$chroots" || fail "cannot make $chroots, the folder of the chroots"

version=$(cmake -P packaging/version.cmake)
echo "+ packaging/source-tarball, with CONTRIBUTING.md's debian/ files: ${package}_$version-2.dsc"
src=$work/source/$package-$version
mkdir -p "$src"
tarball=$(packaging/source-tarball "$work/source")
mv "$tarball" "$work/source/${package}_$version.orig.tar.gz"
tar -xzf "$work/source/${package}_$version.orig.tar.gz" -C "$src" --strip-components=1
mkdir -p "$src/debian/source" "$src/debian/tests" "$src/debian/upstream"
echo '3.0 (quilt)' >"$src/debian/source/format"
for file in control rules tests/control docs watch; do
	documented_block CONTRIBUTING.md "debian/$file file" | sed "s|https://HOME/PAGE|$home_page|" >"$src/debian/$file"
done
chmod 755 "$src/debian/rules"
# Two entries: lintian asks a first upload to close its ITP bug.  Dated by
# the release, since their date becomes every file's.
released=$(sed -n 's/^## [0-9.]* - //p' CHANGELOG.md | head -n 1)
cat >"$src/debian/changelog" <<EOF
$package ($version-2) unstable; urgency=medium

  * Rebuilt.

 -- A Packager <packager@debian.org>  $(date -R -u -d "$released + 1 day")

$package ($version-1) unstable; urgency=medium

  * Packaged from the release tarball.

 -- A Packager <packager@debian.org>  $(date -R -u -d "$released")
EOF
{
	printf '%s\n' 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
		'Upstream-Name: triangle_validity_by_sides' "Source: $home_page" '' 'Files: *' \
		'Copyright: 2026 The triangle_validity_by_sides authors' 'License: Expat'
	sed -n '/^Permission is hereby granted/,$p' "$src/LICENSE" | sed 's/^$/./; s/^/ /'
} >"$src/debian/copyright"
# The watch file asks for the tarball's signature: a throwaway key signs
# it, as a release's key does, and stands as the upstream key.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "Upstream <upstream@example.org>" ed25519 sign never ||
	fail "gpg cannot make a key"
gpg --batch --armor --export --export-options export-minimal >"$src/debian/upstream/signing-key.asc"
gpg --batch --armor --detach-sign "$work/source/${package}_$version.orig.tar.gz" || fail "gpg cannot sign"
(cd "$work/source" && dpkg-source -b "$package-$version" >"$work/dpkg-source.log" 2>&1) ||
	{ cat "$work/dpkg-source.log"; fail "dpkg-source -b failed"; }
dsc=$work/source/${package}_$version-2.dsc
sbuild_command=$(documented_command CONTRIBUTING.md sbuild)
# The extra builds' line: the package alone, neither lintian nor autopkgtest.
# shellcheck disable=SC2016 # sbuild_in's shell expands them
plain_sbuild='sbuild --dist=unstable --chroot-mode=unshare --chroot="$chroot" --no-run-lintian "$dsc"'
expected_tags=$(documented_block CONTRIBUTING.md "lintian tags")
while read -r tag tag_suites; do
	for suite in $tag_suites; do
		case " ${suites[*]} " in *" $suite "*) ;;
		*) fail "CONTRIBUTING.md expects $tag in $suite, which is not one of ${suites[*]}" ;;
		esac
	done
done <<<"$expected_tags"

# The chroot of SUITE, made if missing; made under another name first, so
# that a run stopped halfway or another beside it never sees half a one.
chroot_of() {
	local chroot=$chroots/$1.tar
	if [ ! -f "$chroot" ]; then
		echo "+ mmdebstrap --mode=unshare --variant=buildd $1 $chroot $mirror" >&2
		# A mirror's index may be past its Valid-Until; the chroot keeps the
		# option for sbuild's and autopkgtest's apt-get update.  In unshare
		# mode, as for root too, its mounts stay in a namespace of its own,
		# where nothing on this machine can hold them busy.
		mmdebstrap --mode=unshare --variant=buildd --aptopt='Acquire::Check-Valid-Until "false"' \
			"$1" "$chroots/.$1.$$.tar" "$mirror" >"$work/mmdebstrap-$1.log" 2>&1 ||
			{ tail -n 30 "$work/mmdebstrap-$1.log" >&2; fail "mmdebstrap $1 failed; its log's end is above"; }
		mv "$chroots/.$1.$$.tar" "$chroot"
	fi
	printf '%s\n' "$chroot"
}

# Runs the sbuild line COMMAND, with $chroot the chroot of SUITE and
# $dsc the source package, from folder DIR, with OPTIONS for
# DEB_BUILD_MAINT_OPTIONS and NOCHECK for both DEB_BUILD_PROFILES and
# DEB_BUILD_OPTIONS; prints the build log's path.  The log ends with the
# flags of the suite's dpkg-buildflags for those options, each on a line
# "flags NAME: ...".
sbuild_in() {
	local suite=$1 dir=$2 options=$3 nocheck=$4 command=$5 chroot log status=0
	chroot=$(chroot_of "$suite")
	mkdir -p "$dir"
	# sbuild passes the build no DEB_BUILD_MAINT_OPTIONS of its own
	# environment, a maintainer's choice that debian/rules makes: its
	# configuration sets it.
	echo "\$build_environment = { 'DEB_BUILD_MAINT_OPTIONS' => '$options' }; 1;" >"$dir/sbuild.conf"
	echo "+ $suite: DEB_BUILD_MAINT_OPTIONS=$options DEB_BUILD_PROFILES=$nocheck DEB_BUILD_OPTIONS=$nocheck $command" >&2
	# shellcheck disable=SC2016 # the chroot's shell expands them
	(cd "$dir" && env chroot="$chroot" dsc="$dsc" SBUILD_CONFIG="$dir/sbuild.conf" \
		DEB_BUILD_PROFILES="$nocheck" DEB_BUILD_OPTIONS="$nocheck" bash -c "$command \"\$@\"" _ \
		--finished-build-commands="cd %SBUILD_PKGBUILD_DIR && for name in CXXFLAGS CPPFLAGS LDFLAGS; do echo \"flags \$name: \$(DEB_BUILD_MAINT_OPTIONS=$options dpkg-buildflags --get \$name)\"; done") \
		>"$dir/sbuild.out" 2>&1 || status=$?
	log=$(echo "$dir/${package}_$version-2_"*[0-9]Z.build)
	[ -f "$log" ] || { cat "$dir/sbuild.out" >&2; fail "$suite: sbuild left no build log; its output is above"; }
	((status == 0)) || { tail -n 60 "$log" >&2; fail "$suite: sbuild failed; the end of its log is above"; }
	printf '%s\n' "$log"
}

# In the build log LOG of SUITE, the program's compile and link lines
# hold the flags that the suite's dpkg gave (dh passes CPPFLAGS in
# CXXFLAGS, since CMake reads no CPPFLAGS) and, of the project's, only
# what plain CMake adds.
check_flags() {
	flags() { sed -n "s/^flags $1: //p" "$2" | tail -n 1; }
	grep -q '^flags LDFLAGS: ' "$1" || fail "$2: the build log holds no flags of dpkg-buildflags"
	bash tests/build_flags_test.sh "$1" "$(flags CXXFLAGS "$1") $(flags CPPFLAGS "$1")" "$(flags LDFLAGS "$1")"
}

# The files that the .deb in folder DIR holds, one a line, into FILE.
deb_files() {
	local deb
	deb=$(echo "$1/${package}_$version-2_"*.deb)
	[ -f "$deb" ] || fail "sbuild made no .deb in $1"
	dpkg-deb -c "$deb" | awk '{ print $NF }' >"$2"
}

# Builds, checks and tests the package in SUITE.
test_suite() {
	local suite=$1 dir=$work/$1 log deb root tags expected
	log=$(sbuild_in "$suite" "$dir" "" "" "$sbuild_command")
	grep -q '^Status: successful' "$log" || fail "$suite: sbuild says the build failed: $log"
	echo "$suite: GCC $(sed -n 's/^-- The CXX compiler identification is GNU //p' "$log" | head -n 1)," \
		"CMake $(sed -n 's/^Setting up cmake (\(.*\)) \.\.\.$/\1/p' "$log" | head -n 1)," \
		"lintian $(sed -n 's/^Setting up lintian (\(.*\)) \.\.\.$/\1/p' "$log" | head -n 1)"
	# A test dependency missing from debian/control leaves its tests out,
	# and configure says so.
	! sed '/^autopkgtest \[/q' "$log" | grep -E '^-- .*(left out|not checked)$' ||
		fail "$suite: the build left out the tests above: debian/control lacks what they need"
	sed '/^autopkgtest \[/q' "$log" | grep -E '^ *[0-9]+% tests passed' | sed "s/^/$suite: the build's tests: /" ||
		fail "$suite: the build ran no test"
	check_flags "$log" "$suite" | sed "s/^/$suite: /"

	deb=$(echo "$dir/${package}_$version-2_"*.deb)
	[ -f "$deb" ] || fail "$suite: sbuild made no .deb"
	dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "$suite: the .deb does not depend on libc6"
	root=$dir/root
	dpkg-deb -x "$deb" "$root"
	headers=$(readelf -l -d "$root/usr/bin/triangle_validity_by_sides") || fail "$suite: the .deb has no program"
	grep -q 'Requesting program interpreter' <<<"$headers" || fail "$suite: the program is not dynamic"
	grep -q '(NEEDED).*\[libc\.so' <<<"$headers" || fail "$suite: the program does not use the C library"
	# dh compresses what it finds large enough.
	for file in man/man1/triangle_validity_by_sides.1.gz doc/$package/README.md doc/$package/changelog.gz \
		doc/$package/copyright; do
		[ -f "$root/usr/share/$file" ] || [ -f "$root/usr/share/$file.gz" ] ||
			fail "$suite: the .deb has no /usr/share/$file"
	done
	zcat "$root/usr/share/doc/$package/changelog.gz" | cmp -s - CHANGELOG.md ||
		fail "$suite: the .deb's changelog.gz is not CHANGELOG.md"

	# Lintian's tags, and those that CONTRIBUTING.md expects in this suite.
	grep -Eq '^I: Lintian run was successful|^E: Lintian run failed \(policy violation\)' "$log" ||
		fail "$suite: lintian did not run to its end: $log"
	tags=$(sed -n '/^Running lintian\.\.\.$/,/Lintian run/p' "$log" |
		sed -n "s/^[A-Z]: ${package}[^:]*: \([^ ]*\).*/\1/p" | sort -u)
	expected=$(awk -v suite="$suite" '{ for (i = 2; i <= NF; i++) if ($i == suite) print $1 }' <<<"$expected_tags" | sort -u)
	sed -n '/^Running lintian\.\.\.$/,/Lintian run/p' "$log" | grep -E "^[A-Z]: $package" | sed "s/^/$suite: lintian: /" || true
	[ "$tags" = "$expected" ] ||
		fail "$suite: lintian's tags are [$(tr '\n' ' ' <<<"$tags")], not the [$(tr '\n' ' ' <<<"$expected")] that CONTRIBUTING.md expects there"

	# autopkgtest's summary: every test passed, none skipped.
	sed -n '/@@@@@@@@@@@@@@@@@@@@ summary$/,$p' "$log" | grep -q ' PASS$' ||
		fail "$suite: the autopkgtest did not pass: $log"
	! sed -n '/@@@@@@@@@@@@@@@@@@@@ summary$/,/^$/p' "$log" | grep -Ev 'summary$| PASS$|^$' ||
		fail "$suite: an autopkgtest did not pass: the lines above, from $log"
	sed -n '/@@@@@@@@@@@@@@@@@@@@ source /,$p' "$log" | grep -E '^ *[0-9]+% tests passed' |
		sed "s/^/$suite: the autopkgtest: /" || fail "$suite: the autopkgtest ran no test"

	[ "$suite" = "$extra_suite" ] || return 0
	deb_files "$dir" "$dir/files"
	for options in hardening=+all hardening=-all; do
		log=$(sbuild_in "$suite" "$dir/$options" "$options" nocheck "$plain_sbuild")
		check_flags "$log" "$suite" | sed "s/^/$suite, $options, nocheck: /"
		! grep -E 'cli_test|unix_test|ctest|tests passed' "$log" ||
			fail "$suite: with nocheck, the build built or ran the tests: the lines above are from $log"
		deb_files "$dir/$options" "$dir/$options/files"
		diff "$dir/files" "$dir/$options/files" || fail "$suite: with nocheck, the .deb holds other files"
		echo "$suite, $options, nocheck: no test built or run, and the .deb holds the same files"
	done
	# blhc judges a build by Debian's whole set of flags, which +all gives;
	# -all it does not know.  --debian: Debian's GCC makes a PIE by default,
	# so neither dpkg nor the build passes -fPIE.
	echo "+ blhc --all --debian, on the hardening=+all build"
	blhc --all --debian "$(echo "$dir/hardening=+all/${package}_$version-2_"*[0-9]Z.build)" ||
		fail "$suite: blhc finds fault with the hardening=+all build"
}

# Each suite side by side, its output shown when it ends, in order.
declare -A pids=()
for suite in "${chosen[@]}"; do
	(
		start=$SECONDS
		test_suite "$suite"
		echo "$suite: passed in $((SECONDS - start)) s"
	) >"$work/$suite.out" 2>&1 &
	pids[$suite]=$!
done
failed=()
for suite in "${chosen[@]}"; do
	wait "${pids[$suite]}" || failed+=("$suite")
	cat "$work/$suite.out"
done
((${#failed[@]} == 0)) || fail "failed in ${failed[*]}"
echo "debian_test: ${chosen[*]} build, test and check the package"
