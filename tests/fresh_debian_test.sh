#!/usr/bin/env bash
# README.md's run line and test line on Debian releases, each as a new
# user meets it: in a minbase chroot that mmdebstrap makes from Debian's
# mirror (DEBIAN_MIRROR, or else the one this machine's apt uses), holding
# nothing but the tree as it stands (packaging/source-tarball --tree), so
# that setup.sh must install with the chroot's apt all that the lines
# need.  First, with only what ./setup.sh installs to build, plain CMake
# without GoogleTest: configure and build pass, ctest fails naming
# GoogleTest, and -DBUILD_TESTING=OFF builds.  Then the run line, given
# 3 4 5, must end with the verdict, and the test line must pass, run as
# .ci/run's readme-run and readme-test parts run them, the terminal tests
# at a pseudo-terminal of the chroot's own.  One chroot a release, made
# once; a failure shows the end of its log.  It needs root, for the chroot
# and its mounts, and reaches the mirror.
#
#   tests/fresh_debian_test.sh [SUITE...]   (no suite: those below)
set -euo pipefail
cd "$(dirname "$0")/.."

# The releases tested by default: the build machine's Debian 12, the
# oldest supported, Debian's newest stable and its development release.
suites=(bookworm trixie unstable)
if (($#)); then
	suites=("$@")
fi

fail() {
	echo "fresh_debian_test: $*" >&2
	exit 1
}
[ "$(id -u)" = 0 ] || fail "run as root: the chroot and its mounts need it"
command -v mmdebstrap >/dev/null || fail "mmdebstrap not found: ./setup.sh chroots installs it"
# shellcheck source=/dev/null
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
# shellcheck disable=SC2016 # apt-get expands them
mirror=${DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(LABEL) $(CODENAME)' 2>/dev/null |
	awk -v codename="$codename" '$2 == "Debian" && $3 == codename { print $1; exit }')}
[ -n "$mirror" ] || fail "no Debian mirror among apt's sources here: set DEBIAN_MIRROR to one"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarball=$(packaging/source-tarball --tree "$work")

# What runs in the chroot, in the tree's copy: the two lines, as .ci/run
# runs them, then the versions of the tools that they met.
cat >"$work/lines.sh" <<'EOF'
set -euo pipefail
cd /src
echo "+ ./setup.sh, then plain CMake's configure, build and ctest without GoogleTest"
./setup.sh
cmake -S . -B /tmp/plain >/tmp/plain.log && cmake --build /tmp/plain >>/tmp/plain.log ||
	{ cat /tmp/plain.log; echo "without GoogleTest, the plain build failed"; exit 1; }
if ctest --test-dir /tmp/plain >/tmp/ctest.log 2>&1; then
	cat /tmp/ctest.log
	echo "without GoogleTest, ctest passed"
	exit 1
fi
grep -F GoogleTest /tmp/ctest.log >/dev/null || { cat /tmp/ctest.log; echo "ctest failed without naming GoogleTest"; exit 1; }
cmake -S . -B /tmp/off -DBUILD_TESTING=OFF >/dev/null && cmake --build /tmp/off >/dev/null
echo "without GoogleTest: the plain build builds, ctest fails on $(grep -o 'black_box_tests_need_GoogleTest' /tmp/ctest.log | head -n 1), -DBUILD_TESTING=OFF builds"
bash tests/readme_lines.sh run test
echo "versions: $(g++ --version | head -n 1); $(cmake --version | head -n 1); lintian $(lintian --print-version)"
EOF

for suite in "${suites[@]}"; do
	root=$work/$suite
	log=$work/$suite.log
	echo "+ mmdebstrap --variant=minbase $suite, then README's two lines in it"
	# The mirror's index of a development release may be past its
	# Valid-Until; the chroot's apt keeps the option.
	mmdebstrap --variant=minbase --aptopt='Acquire::Check-Valid-Until "false"' \
		"$suite" "$root" "$mirror" >"$log" 2>&1 ||
		{ tail -n 30 "$log"; fail "mmdebstrap $suite failed; its log's end is above"; }
	mkdir "$root/src"
	tar -xzf "$tarball" -C "$root/src" --strip-components=1
	cp "$work/lines.sh" "$root/lines.sh"
	# In a mount namespace of its own, so that the mounts go with it:
	# /proc, and a pseudo-terminal device of the chroot's own.
	# shellcheck disable=SC2016 # the inner shell expands them
	unshare --mount -- sh -c '
		mount -t proc proc "$0/proc" &&
		mount -t devpts -o newinstance,ptmxmode=0666 devpts "$0/dev/pts" &&
		mount --bind "$0/dev/pts/ptmx" "$0/dev/ptmx" &&
		exec chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
			CTEST_PARALLEL_LEVEL="$1" bash /lines.sh' \
		"$root" "${CTEST_PARALLEL_LEVEL:-$(nproc)}" >>"$log" 2>&1 ||
		{ tail -n 60 "$log"; fail "README's lines failed on $suite; the log's end is above"; }
	grep -E '^without GoogleTest: |^the run line: |tests passed|^versions: ' "$log" | sed "s/^/$suite: /"
	rm -rf "$root"
done
echo "fresh_debian_test: README's run and test lines pass on ${suites[*]}"
