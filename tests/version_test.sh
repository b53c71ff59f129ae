#!/usr/bin/env bash
# A version bump as CONTRIBUTING.md's release step 1 makes it, in a copy of
# the tracked files: a new heading at the top of CHANGELOG.md, the next
# patch version of the current one, and nothing else.  A heading not in
# the form stops the build, saying what the forms are; an "## Unreleased"
# heading on top, empty or not, leaves the version; the bump alone then
# reaches the program, the manual page, the Debian changelog and package,
# which lintian passes, and the source tarball's name.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "version_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy=$work/copy
mkdir "$copy"
git ls-files -z | xargs -0 cp --parents -t "$copy"
cd "$copy"
git init -q && git add -A && git -c user.name=CI -c user.email=ci@version.invalid commit -qm copy
old=$(cmake -P packaging/version.cmake)
IFS=. read -r major minor patch <<<"$old"
new=$major.$minor.$((patch + 1)) date=2099-06-30
# A zone far from UTC, which needs no tzdata: the packages' dates are the
# release's day in UTC, whatever the builder's zone.
export TZ=XXX-14
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build >/dev/null
echo "+ at $old; the bump: \"## $new - $date\" at the top of CHANGELOG.md"

echo "+ a heading not in the form"
sed -i "0,/^## /s/^## /## $new ($date)\n\n- A release that CI makes up.\n\n## /" CHANGELOG.md
if cmake --build build >"$work/log" 2>&1; then
	fail "the build went on with a heading not in the form"
fi
# Configure's error, its lines joined as CMake wrapped them.
got=$(awk '/^CMake Error/ { on = 1; next } on && !/^  / { exit } on { sub(/^ +/, ""); printf "%s%s", sep, $0; sep = " " }' "$work/log")
expected="CHANGELOG.md: the newest release's heading is \"## $new ($date)\", not \"## X.Y.Z - YYYY-MM-DD\" or \"## Unreleased\""
[ "$got" = "$expected" ] || { cat "$work/log"; fail "configure said: $got; not: $expected"; }
echo "stops: $got"

echo "+ the heading in the form: $new reaches the program, the page and the packages"
sed -i "s/^## $new ($date)\$/## $new - $date/" CHANGELOG.md
[ "$(git status --porcelain)" = " M CHANGELOG.md" ] || fail "the bump changed more than CHANGELOG.md: $(git status --porcelain)"
cmake --build build >/dev/null
grep -ao 'triangle_validity_by_sides [0-9][0-9.]*' build/triangle_validity_by_sides | grep -Fx "triangle_validity_by_sides $new" ||
	fail "the program does not carry version $new"

# The changes gathered for the next release, under "## Unreleased" on top,
# leave the version that of the release below them.
cp CHANGELOG.md "$work/CHANGELOG.md"
for unreleased in "" "- A change to come."; do
	echo "+ \"## Unreleased\" on top${unreleased:+, with an item}: the version stays $new"
	awk -v items="$unreleased" '!done && /^## / { print "## Unreleased\n"; if (items != "") print items "\n"; done = 1 } { print }' \
		"$work/CHANGELOG.md" >CHANGELOG.md
	cmake --build build >/dev/null
	grep -ao 'triangle_validity_by_sides [0-9][0-9.]*' build/triangle_validity_by_sides | grep -Fx "triangle_validity_by_sides $new" ||
		fail "under \"## Unreleased\", the program does not carry version $new"
done
cp "$work/CHANGELOG.md" CHANGELOG.md
zcat build/triangle_validity_by_sides.1.gz | head -n 1 |
	grep -F " $date \"triangle_validity_by_sides $new\"" ||
	fail "the manual page's header lacks the new release's date and version"
zcat build/packaging/changelog.gz | head -n 1 | grep -Fx "triangle-validity-by-sides ($new) unstable; urgency=medium" ||
	fail "the Debian changelog is not for $new"
# The date as Debian's changelogs write it.
zcat build/packaging/changelog.gz | grep -F " -- " | grep -F "  Tue, 30 Jun 2099 00:00:00 +0000" ||
	fail "the Debian changelog's date is not Tue, 30 Jun 2099"
cpack -G DEB --config build/CPackConfig.cmake -B "$work/deb" >/dev/null
deb=$(echo "$work/deb/triangle-validity-by-sides_${new}_"*.deb)
[ -f "$deb" ] || fail "no triangle-validity-by-sides_${new}_*.deb"
echo "+ lintian --pedantic $(basename "$deb")"
lintian --allow-root --pedantic --fail-on error,warning,pedantic "$deb"

tarball=$(packaging/source-tarball "$work")
[ "$(basename "$tarball")" = "triangle_validity_by_sides-$new.tar.gz" ] || fail "the source tarball is $tarball"
echo "version_test: the heading alone bumps the version, to the packages"
