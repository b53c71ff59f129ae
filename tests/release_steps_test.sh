#!/usr/bin/env bash
# CONTRIBUTING.md's release steps as written, in a scratch clone of the
# checked-out commit without its tags, with a made-up version 9.8.7 and a
# throwaway key: the refusal of an untagged commit, and of a version whose
# tag names an older commit; the version set, committed and tagged with the
# key; each other refusal and its reason (an untracked file, no
# maintainer, no home page, a key that gpg does not hold, a tag signed by
# another key or by none); then the set, which builds and tests every
# target; its check against the key, which takes its repositories with apt
# and dnf and its tarball with uscan; and the same set, byte for byte, from
# another clone, made beside them, which builds every target again without
# testing it.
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

	# The newest release takes the made-up version, and keeps its date:
	# a later one might lie in the future, which rpmlint refuses.
	echo "+ step 1: version $version in CHANGELOG.md"
	sed -i "0,/^## [0-9.]* - /s/^## [0-9.]* - /## $version - /" CHANGELOG.md
	export GNUPGHOME=$work/gnupg TRIANGLE_SIGNING_KEY=ci@release.invalid
	mkdir -m 700 "$GNUPGHOME"
	echo "+ step 3, with throwaway keys: $TRIANGLE_SIGNING_KEY, and another@release.invalid"
	for who in "$TRIANGLE_SIGNING_KEY" another@release.invalid; do
		gpg --batch --quiet --passphrase '' --quick-gen-key "CI <$who>" rsa3072 sign never
	done
	echo "+ $tag_command"
	bash -c "version=$version; $tag_command"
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
	# The set again, from another clone of the tag, beside the first, and
	# untested: the same bytes as the tested set are tested.
	echo "+ beside the next steps: the set again, from another clone of the tag, untested"
	git clone -q --branch "v$version" . "$work/again" 2>/dev/null
	(cd "$work/again" && packaging/release --untested) >"$work/again.log" 2>&1 &
	again=$!
	echo "+ $release_command"
	bash -c "$release_command"
	echo "+ $check_command"
	bash -c "$check_command"
	echo "+ the set again: the same bytes, signatures included"
	wait "$again" || { cat "$work/again.log"; fail "the release failed in another clone"; }
	diff -r dist "$work/again/dist" || fail "two clones of v$version made sets that differ, above"
	echo "release_steps_test: two clones of v$version made the same set"
)
