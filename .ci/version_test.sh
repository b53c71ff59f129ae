#!/usr/bin/env bash
# A version bump as CONTRIBUTING.md's release step 1 makes it, in a copy of
# the tracked files: a new heading at the top of CHANGELOG.md, the next
# patch version of the current one, and nothing else.  Each heading not in
# the form stops the build, saying what the forms are; an "## Unreleased"
# heading on top, empty or not, leaves the version; the bump alone then
# reaches the program, the manual page, the Debian changelog and package,
# which lintian passes.  The source tarball takes the version's name only
# once the release is tagged, and holds the commit's files, or with
# --tree the tree as it stands.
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
git init -q && git config user.name CI && git config user.email ci@version.invalid
git add -A && git commit -qm copy
old=$(cmake -P packaging/version.cmake)
IFS=. read -r major minor patch <<<"$old"
new=$major.$minor.$((patch + 1)) date=2099-06-30
# A zone far from UTC, which needs no tzdata: the packages' dates are the
# release's day in UTC, whatever the builder's zone.
export TZ=XXX-14
cmake -S . -B build -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build build >/dev/null
echo "+ at $old; the bump: \"## $new - $date\" at the top of CHANGELOG.md"

# Headings not in the form, each of which must stop the build: the
# version is exactly three whole numbers, the date exactly a day's digits.
cp CHANGELOG.md "$work/CHANGELOG.md"
for heading in "## $new ($date)" "## $major.$minor - $date" "## $new.1 - $date" "## v$new - $date" \
	"## $new - ${date//-/}" "## $new - $date trailing"; do
	echo "+ a heading not in the form: $heading"
	awk -v heading="$heading" '!done && /^## / { print heading "\n\n- A release that CI makes up.\n"; done = 1 } { print }' \
		"$work/CHANGELOG.md" >CHANGELOG.md
	if cmake --build build >"$work/log" 2>&1; then
		fail "the build went on with the heading \"$heading\""
	fi
	# Configure's error, its lines joined as CMake wrapped them.
	got=$(awk '/^CMake Error/ { on = 1; next } on && !/^  / { exit } on { sub(/^ +/, ""); printf "%s%s", sep, $0; sep = " " }' "$work/log")
	expected="CHANGELOG.md: the newest release's heading is \"$heading\", not \"## X.Y.Z - YYYY-MM-DD\" or \"## Unreleased\""
	[ "$got" = "$expected" ] || { cat "$work/log"; fail "configure said: $got; not: $expected"; }
	echo "stops: $got"
done
awk -v heading="## $new ($date)" '!done && /^## / { print heading "\n\n- A release that CI makes up.\n"; done = 1 } { print }' \
	"$work/CHANGELOG.md" >CHANGELOG.md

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
[ ! -e build/packaging/changelog.gz ] || fail "the build made the .deb's changelog.gz, which only cpack needs"
cpack -G DEB --config build/CPackConfig.cmake -B "$work/deb" >/dev/null
deb=$(echo "$work/deb/triangle-validity-by-sides_${new}_"*.deb)
[ -f "$deb" ] || fail "no triangle-validity-by-sides_${new}_*.deb"
dpkg-deb -x "$deb" "$work/deb/files"
changelog=$work/deb/files/usr/share/doc/triangle-validity-by-sides/changelog.gz
zcat "$changelog" | head -n 1 | grep -Fx "triangle-validity-by-sides ($new) unstable; urgency=medium" ||
	fail "the Debian changelog is not for $new"
# The date as Debian's changelogs write it.
zcat "$changelog" | grep -F " -- " | grep -F "  Tue, 30 Jun 2099 00:00:00 +0000" ||
	fail "the Debian changelog's date is not Tue, 30 Jun 2099"
echo "+ lintian --pedantic $(basename "$deb")"
lintian --allow-root --pedantic --fail-on error,warning,pedantic "$deb"

# The source tarball goes by $new's name only as tag v$new's commit.
# Packed from the commit, it holds the commit's files alone; with --tree,
# the tree's changes and new files too.
tarball_is() {
	[ "${2##*/}" = "triangle_validity_by_sides-$1.tar.gz" ] || fail "the source tarball is ${2##*/}, not for $1"
	echo "source tarball: ${2##*/}"
}
echo "+ packaging/source-tarball, with the bump committed and not tagged"
git commit -qam "Release $new"
tarball_is "$new-untagged-g$(git rev-parse --short=12 HEAD)" "$(packaging/source-tarball "$work")"
echo "+ packaging/source-tarball, tagged v$new"
git tag "v$new"
tarball_is "$new" "$(packaging/source-tarball "$work")"
echo "+ a change and a new file: packaging/source-tarball, and with --tree"
echo "// A change to come." >>triangle_validity_by_sides.cpp
echo "A new file." >"new file"
tarball=$(packaging/source-tarball "$work")
tarball_is "$new" "$tarball"
tar -xzf "$tarball" -C "$work" && mv "$work/triangle_validity_by_sides-$new" "$work/commit"
if grep -q "A change to come" "$work/commit/triangle_validity_by_sides.cpp" || [ -e "$work/commit/new file" ]; then
	fail "the commit's tarball holds what is not committed"
fi
tarball=$(packaging/source-tarball --tree "$work")
tarball_is "$new-dirty" "$tarball"
tar -xzf "$tarball" -C "$work"
diff -r -x .git -x build . "$work/triangle_validity_by_sides-$new-dirty" || fail "the --tree tarball is not the tree as it stands"
git reset -q --hard && rm "new file"
git commit -q --allow-empty -m "After the release"
tarball_is "$new-1-g$(git rev-parse --short=12 HEAD)" "$(packaging/source-tarball "$work")"
echo "version_test: the heading alone bumps the version, to the packages; a tarball goes by a release's name only as the release"
