#!/usr/bin/env bash
# The source tarball built and tested with plain CMake on Debian 11, the
# oldest maintained release that this project builds on, with its own
# tools: CMake 3.18, GCC 10 and GoogleTest 1.10, in a chroot that
# debootstrap makes from Debian's mirror: DEBIAN_MIRROR, or else the one
# this machine's apt uses.  Every test that plain ctest runs there must
# pass, the terminal tests at a pseudo-terminal of the chroot's own.  It needs root, for debootstrap and the chroot's mounts,
# and reaches the mirror.  The tarball is packaging/source-tarball's, of
# the tracked files as they stand in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "bullseye_test: $*" >&2
	exit 1
}
[ "$(id -u)" = 0 ] || fail "run as root: debootstrap and the chroot's mounts need it"
# shellcheck source=tests/debian_mirror.sh
. tests/debian_mirror.sh
mirror=$(debian_mirror) || fail "no mirror to make the chroot from"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

echo "+ debootstrap --variant=minbase bullseye, with cmake, g++, make, libgtest-dev, groff-base, man-db"
debootstrap --variant=minbase --include=cmake,g++,make,libgtest-dev,groff-base,man-db \
	bullseye "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
	{ tail -n 30 "$work/debootstrap.log"; fail "debootstrap failed; its log is above"; }
# shellcheck disable=SC2016 # the chroot's shell expands them
chroot "$root" sh -c 'echo "cmake $(cmake --version | head -n 1 | cut -d" " -f3), $(g++ --version | head -n 1)"'

echo "+ the tarball of the tracked files, built and tested in the chroot"
mkdir "$root/src"
tar -xzf "$(packaging/source-tarball "$work")" -C "$root/src" --strip-components=1
# Every test that GoogleTest lists must be one that CTest runs: an old
# CMake can drop tests that it fails to discover, and say nothing.
cat >"$root/build.sh" <<'EOF'
set -e
cd /src
cmake -S . -B build
cmake --build build -j 2
cd build
for test in tests/cli_test tests/unix_test; do
	"$test" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
done | sort >listed
ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort >registered
if [ -n "$(comm -23 listed registered)" ]; then
	echo "GoogleTest lists tests that CTest does not run:"
	comm -23 listed registered
	exit 1
fi
ctest --output-on-failure -j 2
EOF
# In a mount namespace of its own, so that the mounts go with it: /proc,
# and a pseudo-terminal device of the chroot's own.
# shellcheck disable=SC2016 # the inner shell expands them
unshare --mount -- sh -c '
	mount -t proc proc "$0/proc" &&
	mount -t devpts -o newinstance,ptmxmode=0666 devpts "$0/dev/pts" &&
	mount --bind "$0/dev/pts/ptmx" "$0/dev/ptmx" &&
	exec chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 sh /build.sh' \
	"$root" >"$work/build.log" 2>&1 ||
	{ tail -n 60 "$work/build.log"; fail "the build or its tests failed; the log's end is above"; }
grep -E '^-- (GoogleTest|spawn|groff|man)|tests passed' "$work/build.log"
echo "bullseye_test: Debian 11 builds the tarball and passes its tests"
