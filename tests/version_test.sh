#!/usr/bin/env bash
# A version bump, step by step, in a copy of the tracked files: a new
# version in project() stops the build, with a message that says what to
# mend, until CHANGELOG.md has its release and the RPM recipe its Version
# and %changelog entry of that date; then the version and the date reach
# the manual page, the Debian changelog and the package, which lintian
# passes.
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
cmake -S "$copy" -B "$copy/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$copy/build" >/dev/null

# The build stops, and configure's error, its lines joined as CMake
# wrapped them, is MESSAGE whole.
stops_with() {
	local message=$1 got
	if cmake --build "$copy/build" >"$work/log" 2>&1; then
		fail "the build went on; it should stop with: $message"
	fi
	got=$(awk '/^CMake Error/ { on = 1; next } on && !/^  / { exit } on { sub(/^ +/, ""); printf "%s%s", sep, $0; sep = " " }' "$work/log")
	[ "$got" = "$message" ] || { cat "$work/log"; fail "configure said: $got; not: $message"; }
	echo "stops: $got"
}

echo "+ version 9.8.7 in project() alone"
sed -i 's/ VERSION [0-9.]* / VERSION 9.8.7 /' "$copy/CMakeLists.txt"
stops_with "CHANGELOG.md: the newest release is 1.0.0, but project() says 9.8.7: add \"## 9.8.7 - YYYY-MM-DD\" and its changes at the top, or set project()'s VERSION"

echo "+ a heading not in the form"
sed -i '0,/^## /s/^## /## 9.8.7 (2099-06-30)\n\n- A release that CI makes up.\n\n## /' "$copy/CHANGELOG.md"
stops_with "CHANGELOG.md: the newest release's heading is \"## 9.8.7 (2099-06-30)\", not \"## 9.8.7 - YYYY-MM-DD\""

echo "+ its release in CHANGELOG.md; the RPM recipe at the old version"
sed -i 's/^## 9.8.7 (2099-06-30)$/## 9.8.7 - 2099-06-30/' "$copy/CHANGELOG.md"
stops_with "packaging/triangle_validity_by_sides.spec: Version is \"1.0.0\", but project() says 9.8.7"

echo "+ the recipe's Version, its %changelog entry still the old one"
sed -i 's/^Version: .*/Version:        9.8.7/' "$copy/packaging/triangle_validity_by_sides.spec"
old_entry=$(grep -A1 '^%changelog$' "$copy/packaging/triangle_validity_by_sides.spec" | tail -n 1)
stops_with "packaging/triangle_validity_by_sides.spec: the %changelog entry is \"$old_entry\", but CHANGELOG.md's newest release is 9.8.7 of 2099-06-30: make it \"* WEEKDAY Jun 30 2099 NAME - 9.8.7-1\""

echo "+ the entry for 9.8.7, on another day"
entry="* $(date -u -d 2099-06-29 '+%a %b %d %Y') CI - 9.8.7-1"
sed -i "s/^\\* .* - 1\\.0\\.0-1\$/$entry/" "$copy/packaging/triangle_validity_by_sides.spec"
stops_with "packaging/triangle_validity_by_sides.spec: the %changelog entry is \"$entry\", but CHANGELOG.md's newest release is 9.8.7 of 2099-06-30: make it \"* WEEKDAY Jun 30 2099 NAME - 9.8.7-1\""

echo "+ the entry of that date: 9.8.7 reaches the page, the changelog and the .deb"
sed -i "s/^\\* .* - 9\\.8\\.7-1\$/* $(date -u -d 2099-06-30 '+%a %b %d %Y') CI - 9.8.7-1/" \
	"$copy/packaging/triangle_validity_by_sides.spec"
cmake --build "$copy/build" >/dev/null
zcat "$copy/build/triangle_validity_by_sides.1.gz" | head -n 1 |
	grep -F ' 2099-06-30 "triangle_validity_by_sides 9.8.7"' ||
	fail "the manual page's header lacks the new release's date and version"
zcat "$copy/build/packaging/changelog.gz" | head -n 1 | grep -Fx 'triangle-validity-by-sides (9.8.7) unstable; urgency=medium' ||
	fail "the Debian changelog is not for 9.8.7"
# The date as date(1) writes it for RFC 5322.
zcat "$copy/build/packaging/changelog.gz" | grep -F " -- " | grep -F "  $(date -R -u -d 2099-06-30)" ||
	fail "the Debian changelog's date is not $(date -R -u -d 2099-06-30)"
cpack -G DEB --config "$copy/build/CPackConfig.cmake" -B "$copy/deb" >/dev/null
deb=$(echo "$copy/deb"/triangle-validity-by-sides_9.8.7_*.deb)
[ -f "$deb" ] || fail "no triangle-validity-by-sides_9.8.7_*.deb"
echo "+ lintian --pedantic $(basename "$deb")"
lintian --allow-root --pedantic --fail-on error,warning,pedantic "$deb"
echo "version_test: a bump stops until all three agree, then reaches the packages"
