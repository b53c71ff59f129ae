#!/usr/bin/env bash
# CONTRIBUTING.md's release steps as written, in a scratch clone of the
# tree as it stands (uncommitted changes and new files committed there),
# without its tags, with a made-up version 9.8.7 and a
# throwaway key: the refusal of an untagged commit, and of a version whose
# tag names an older commit; the version set, committed and tagged with the
# key, and tagged alone in another clone where it was committed already;
# each other refusal and its reason (an untracked file, no maintainer, no
# home page, a key that gpg does not hold, a tag signed by another key or
# by none); then the set, made under a umask that lets nobody else read,
# which builds and tests every target, and its check against the key.
# Then reprotest
# makes the set again from another clone of the tag, untested, with the
# build's path, time, time zone, locale, umask, environment, home folder,
# host name, kernel's name, processors and file order varied (not the
# user and group, which needs a second user who holds the key): it must be
# the tested set's bytes, and diffoscope's report shows any difference.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=packaging/documented_command.sh
. packaging/documented_command.sh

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
git -C "$clone" rm -rq .
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
	[ ! -e "$file" ] || printf '%s\0' "$file"
done | xargs -0 cp -a --parents -t "$clone"
git -C "$clone" add -A
git -C "$clone" diff --cached --quiet ||
	git -C "$clone" -c user.name=CI -c user.email=ci@release.invalid commit -qm "The tree as it stands"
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
	echo "+ $release_command    (with umask 077)"
	(umask 077 && bash -c "$release_command")
	echo "+ $check_command"
	bash -c "$check_command"
	# The tested set is reprotest's control: it makes the set again from
	# another clone of the tag, untested, with its surroundings varied, and
	# diffoscope shows any difference.
	echo "+ reprotest: the set again, from another clone of the tag, untested and varied, against the tested one"
	git clone -q --branch "v$version" . "$work/again" 2>/dev/null
	mkdir -p "$work/control/source-root"
	cp -a dist "$work/control/source-root/"
	reprotest --verbosity 1 --store-dir "$work/sets" --control-build "$work/control" \
		--variations=+all,-user_group --source-root "$work/again" \
		"packaging/release --untested" 'dist/*' >"$work/reprotest.log" 2>&1 || {
		cat "$work/reprotest.log"
		! grep -q '^Traceback' "$work/reprotest.log" ||
			fail "reprotest or diffoscope failed with a traceback, above, so no report shows what differs"
		fail "reprotest made a set that differs, or failed; its log, above, shows diffoscope's report"
	}
	grep -E '^(INFO:reprotest:build "|INFO:reprotest.build:|Reproduction)' "$work/reprotest.log"
	echo "release_steps_test: a set of v$version made again, untested and varied, is the tested set's bytes"
)
