#!/usr/bin/env bash
# CONTRIBUTING.md's release steps as written, in a scratch clone of the
# checked-out commit without its tags, with a made-up version 9.8.7 and a
# throwaway key: the refusal of an untagged commit, and of a version whose
# tag names an older commit; the version set, committed and tagged with the
# key, and tagged alone in another clone where it was committed already;
# each other refusal and its reason (an untracked file, no maintainer, no
# home page, a key that gpg does not hold, a tag signed by another key or
# by none); then the set, which builds and tests every target, and its
# check against the key, which takes its tarball with uscan.  Beside them,
# reprotest makes the set twice more from the tag, untested, the second
# time with the build's path, time, time zone, locale, umask, environment,
# home folder, host name, kernel's name, processors and file order varied
# (the user and group stay, which needs a second user with the key); each
# set, the tested one included, must be the same bytes, and diffoscope
# shows any difference.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh

fail() {
	echo "release_steps_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The release command refuses, for the reason WHAT, with a line holding
# REASON.
refuses() {
	echo "+ the release command refuses $1"
	if bash -c "$release_command" >"$work/log" 2>&1; then
		fail "the release command made a set despite $1"
	fi
	grep -F -- "$2" "$work/log" || { cat "$work/log"; fail "the release command refused $1 without saying so"; }
}

clone=$work/release version=9.8.7
tag_command=$(documented_command CONTRIBUTING.md tag)
release_command=$(documented_command CONTRIBUTING.md release)
check_command=$(documented_command CONTRIBUTING.md check)
git clone -q --no-tags . "$clone"
(
	cd "$clone"
	git config user.name CI && git config user.email ci@release.invalid
	export TRIANGLE_MAINTAINER="CI <ci@release.invalid>" TRIANGLE_URL=https://release.invalid/triangle_validity_by_sides
	refuses "a commit that its version's tag does not name" "is not tag v"
	# As when the version was not raised since the last release.
	git tag "v$(cmake -P packaging/version.cmake)" HEAD~1
	refuses "a version whose tag names an older commit" "raise the version (CONTRIBUTING.md's release step 1)"
	git tag -d "$(git tag)" >/dev/null

	# The changes gathered under "## Unreleased" become the made-up
	# version, or else the newest release does; either way with the
	# newest release's date.
	echo "+ step 1: version $version in CHANGELOG.md"
	released=$(sed -n 's/^## [0-9.]* - //p' CHANGELOG.md | head -n 1)
	sed -i -e "s/^## Unreleased\$/## $version - $released/" \
		-e "0,/^## [0-9.]* - /s/^## [0-9.]* - $released\$/## $version - $released/" CHANGELOG.md
	[ "$(cmake -P packaging/version.cmake)" = "$version" ] || fail "step 1 did not make version $version"
	export GNUPGHOME=$work/gnupg TRIANGLE_SIGNING_KEY=ci@release.invalid
	mkdir -m 700 "$GNUPGHOME"
	echo "+ step 3, with throwaway keys: $TRIANGLE_SIGNING_KEY, and another@release.invalid"
	for who in "$TRIANGLE_SIGNING_KEY" another@release.invalid; do
		gpg --batch --quiet --passphrase '' --quick-gen-key "CI <$who>" rsa3072 sign never
	done
	echo "+ step 4 in another clone, where the release is committed already: $tag_command"
	git clone -q . "$work/committed"
	cp CHANGELOG.md "$work/committed/"
	(
		cd "$work/committed"
		git config user.name CI && git config user.email ci@release.invalid
		git commit -q -am "Release $version, as a merge would bring it"
		bash -c "version=$version; $tag_command"
		if [ "$(git rev-parse "v$version^{commit}")" != "$(git rev-parse HEAD)" ] ||
			[ "$(git log -1 --format=%s)" != "Release $version, as a merge would bring it" ]; then
			fail "step 4 did not tag the commit that holds the release"
		fi
	)
	echo "+ step 4: $tag_command"
	bash -c "version=$version; $tag_command"
	if [ "$(git rev-parse "v$version^{commit}")" != "$(git rev-parse HEAD)" ] || [ -n "$(git status --porcelain)" ] ||
		[ "$(git log -1 --format=%s)" != "Release $version" ]; then
		fail "step 4 did not commit and tag the release"
	fi
	touch "untracked by CI"
	refuses "an untracked file" "?? \"untracked by CI\""
	rm "untracked by CI"
	TRIANGLE_MAINTAINER="" refuses "no maintainer" "set TRIANGLE_MAINTAINER"
	TRIANGLE_URL="" refuses "no home page" "set TRIANGLE_URL"
	TRIANGLE_SIGNING_KEY=nobody@release.invalid refuses "a key that gpg does not hold, before it builds" \
		"gpg holds no secret key for TRIANGLE_SIGNING_KEY=nobody@release.invalid"
	git tag -f -s -u another@release.invalid -m "Release $version" "v$version" >/dev/null
	refuses "a tag signed by another key" "is not signed by TRIANGLE_SIGNING_KEY"
	git tag -f "v$version" >/dev/null
	refuses "a tag that is not signed" "is not signed by TRIANGLE_SIGNING_KEY"
	git tag -f -s -u "$TRIANGLE_SIGNING_KEY" -m "Release $version" "v$version" >/dev/null
	# Twice more, by reprotest, from another clone of the tag, untested,
	# beside the next steps: the tested set is checked, the others are
	# the same bytes.  reprotest shows diffoscope's report of a difference.
	echo "+ beside the next steps: reprotest, the set twice from another clone of the tag, untested"
	git clone -q --branch "v$version" . "$work/again" 2>/dev/null
	reprotest --verbosity 1 --store-dir "$work/sets" --variations=+all,-user_group --source-root "$work/again" \
		"packaging/release --untested" 'dist/*' >"$work/reprotest.log" 2>&1 &
	again=$!
	echo "+ $release_command"
	bash -c "$release_command"
	echo "+ $check_command"
	bash -c "$check_command"
	echo "+ reprotest's two sets, and the tested one: the same bytes, signatures included"
	wait "$again" || { cat "$work/reprotest.log"; fail "reprotest made sets that differ, or failed; its log is above"; }
	grep -E '^(INFO:reprotest:build "|INFO:reprotest.build:|Reproduction)' "$work/reprotest.log"
	diffoscope --exclude-directory-metadata=yes dist "$work/sets/control/source-root/dist" ||
		fail "the tested set differs from the untested one, above"
	echo "release_steps_test: three sets of v$version, one tested, are the same bytes"
)
