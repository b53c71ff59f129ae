#!/usr/bin/env bash
# The program under test, under its emulator if any, answers "3 4 5".
# Usage: program_starts_test.sh PROGRAM; TRIANGLE_PROGRAM overrides PROGRAM,
# and TRIANGLE_EMULATOR, split on blanks, is put before it.
set -euo pipefail
program=${TRIANGLE_PROGRAM:-$1}
read -ra emulator <<<"${TRIANGLE_EMULATOR:-}"
# Wine's first start makes its prefix (WINEPREFIX) and its services, and
# says so on standard error.  Done here, with a server that stays up 30 s
# after its last program, that stays out of the tests that follow.  What
# Wine says goes through a file, which its services, left running, may
# keep open, as they would keep CTest waiting on a pipe.
case " ${emulator[*]} " in *wine*)
	mkdir -p "${WINEPREFIX:-$HOME/.wine}"
	# Fails where a server runs already, as from a run just before.
	# Without TMPDIR, as the emulator's command runs Wine: Debian 13's
	# Wine 10 aborts wherever it is set.
	env -u TMPDIR wineserver -p30 </dev/null >/dev/null 2>&1 || true
	log=$(mktemp)
	trap 'rm -f "$log"' EXIT
	status=0
	"${emulator[@]}" wineboot -i </dev/null >"$log" 2>&1 || status=$?
	cat "$log"
	((status == 0)) || exit "$status"
	;;
esac

expected="Enter the three sides: The side lengths satisfy the triangle inequality."
out=$(printf '3 4 5\n' | "${emulator[@]}" "$program") || {
	echo "${emulator[*]} $program: exit status $?" >&2
	exit 1
}
if [ "$out" != "$expected" ]; then
	echo "${emulator[*]} $program wrote '$out', not '$expected'" >&2
	exit 1
fi
echo "ok: ${emulator[*]} $program"
