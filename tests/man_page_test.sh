#!/usr/bin/env bash
# The manual page renders without a single warning; with MAN, its lines fit
# an 80-column terminal and the reading format is never split across lines.
# Usage: man_page_test.sh GROFF PAGE [MAN]
set -euo pipefail
groff=$1 page=$2 man=${3:-}
warnings=$("$groff" -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
	printf '%s\n' "$warnings" >&2
	exit 1
fi
[ -n "$man" ] || exit 0
for width in 80 60; do
	shown=$(MANWIDTH=$width MAN_KEEP_FORMATTING='' LC_ALL=C.UTF-8 "$man" -l "$page" 2>&1)
	widest=$(printf '%s\n' "$shown" | LC_ALL=C.UTF-8 wc -L)
	if ((width == 80 && widest > 80)); then
		echo "a line of $widest columns at MANWIDTH=80:" >&2
		printf '%s\n' "$shown" | LC_ALL=C.UTF-8 grep -E '^.{81,}' >&2
		exit 1
	fi
	if ! grep -q '%d %d %d' <<<"$shown"; then
		echo "%d %d %d is split at MANWIDTH=$width" >&2
		exit 1
	fi
done
