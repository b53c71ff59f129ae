#!/usr/bin/env bash
# The manual page renders without a single warning.  Usage: man_page_test.sh GROFF PAGE
set -euo pipefail
warnings=$("$1" -man -ww -z "$2" 2>&1)
if [ -n "$warnings" ]; then
	printf '%s\n' "$warnings" >&2
	exit 1
fi
