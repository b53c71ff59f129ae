#!/usr/bin/env bash
# In a copy of the tracked files: an edit of CHANGELOG.md or of the
# changelog's template reaches the packaged changelog on the next build; a
# new version in CMakeLists.txt stops the build until CHANGELOG.md has its
# release and the RPM recipe its Version and entry, and then reaches the
# manual page, the changelog and the package's name.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "templates_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy=$work/copy
mkdir "$copy"
git ls-files -z | xargs -0 cp --parents -t "$copy"
cmake -S "$copy" -B "$copy/build" -G Ninja -DBUILD_TESTING=OFF >/dev/null
cmake --build "$copy/build" >/dev/null
echo "+ an edit of CHANGELOG.md and of packaging/changelog.in reaches changelog.gz"
sed -i '0,/^- /s/^- /- Edited.\n- /' "$copy/CHANGELOG.md"
sed -i 's/urgency=medium/urgency=low/' "$copy/packaging/changelog.in"
cmake --build "$copy/build" >/dev/null
zcat "$copy/build/packaging/changelog.gz" | sed -n 3p | grep -Fx '  * Edited.' ||
	fail "an edit of CHANGELOG.md did not reach changelog.gz"
zcat "$copy/build/packaging/changelog.gz" | head -n 1 | grep -F 'urgency=low' ||
	fail "an edit of packaging/changelog.in did not reach changelog.gz"

echo "+ version 9.8.7 without a release in CHANGELOG.md: the build stops"
sed -i 's/ VERSION [0-9.]* / VERSION 9.8.7 /' "$copy/CMakeLists.txt"
if cmake --build "$copy/build" >"$work/log" 2>&1; then
	fail "a new version without a release in CHANGELOG.md built"
fi
grep -A2 'CMake Error' "$work/log"
grep -q 'CHANGELOG.md: the newest release is .*, but project() says' "$work/log" ||
	fail "configure stopped without naming CHANGELOG.md"

echo "+ with its release in CHANGELOG.md, the RPM recipe still at the old version: the build stops"
sed -i '0,/^## /s/^## /## 9.8.7 - 2099-06-30\n\n- A release that CI makes up.\n\n## /' \
	"$copy/CHANGELOG.md"
if cmake --build "$copy/build" >"$work/log" 2>&1; then
	fail "a new version with the RPM recipe at the old one built"
fi
grep -q 'triangle_validity_by_sides.spec: Version is' "$work/log" ||
	fail "configure stopped without naming the RPM recipe"

echo "+ with the RPM recipe's Version and entry, 9.8.7 reaches the page, the changelog and the .deb's name"
sed -i 's/^Version: .*/Version:        9.8.7/; s/^%changelog$/&\n* Tue Jun 30 2099 CI - 9.8.7-1\n- Made up.\n/' \
	"$copy/packaging/triangle_validity_by_sides.spec"
cmake --build "$copy/build" >/dev/null
zcat "$copy/build/triangle_validity_by_sides.1.gz" | head -n 1 |
	grep -F ' 2099-06-30 "triangle_validity_by_sides 9.8.7"' ||
	fail "the manual page's header lacks the new release's date and version"
zcat "$copy/build/packaging/changelog.gz" | head -n 1 | grep -F '(9.8.7)'
# The date as date(1) writes it for RFC 5322, and the release below.
zcat "$copy/build/packaging/changelog.gz" | grep -F " -- " | head -n 1 |
	grep -F "  $(date -R -u -d 2099-06-30)" || fail "the changelog's date is not $(date -R -u -d 2099-06-30)"
zcat "$copy/build/packaging/changelog.gz" | grep -F " -- " | sed -n 2p |
	grep -F "  $(date -R -u -d "$(sed -n 's/^## [0-9.]* - //p' CHANGELOG.md | head -n 1)")" ||
	fail "the changelog's second date is not as date -R writes it"
[ "$(zcat "$copy/build/packaging/changelog.gz" | grep -c '^triangle-validity-by-sides (')" -ge 2 ] ||
	fail "the changelog lost the releases before 9.8.7"
cpack -G DEB --config "$copy/build/CPackConfig.cmake" -B "$copy/deb" >/dev/null
deb=$(echo "$copy/deb"/triangle-validity-by-sides_9.8.7_*.deb)
[ -f "$deb" ] || fail "no triangle-validity-by-sides_9.8.7_*.deb"
echo "+ lintian --pedantic $(basename "$deb")  (two releases)"
lintian --pedantic --fail-on error,warning,pedantic "$deb"
