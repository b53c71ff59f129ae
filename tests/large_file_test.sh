#!/usr/bin/env bash
# The program on files past 2 GiB and past 4 GiB, where a 32-bit build that
# keeps a file offset in 32 bits would fail or hand back the wrong place.
# Needs about 5 GiB of disk and minutes, so it runs only when asked:
# TRIANGLE_LARGE_FILE_TESTS=1 runs it where there is room and otherwise
# skips it; =required fails where it cannot run, so that CI, which asks for
# it, cannot pass without it.  Unset, it exits 77 (skipped).
# Usage: large_file_test.sh PROGRAM; TRIANGLE_PROGRAM overrides PROGRAM, and
# TRIANGLE_EMULATOR, split on blanks, is put before it.
set -euo pipefail
case ${TRIANGLE_LARGE_FILE_TESTS:-} in
1 | required) ;;
'')
	echo "skipped: set TRIANGLE_LARGE_FILE_TESTS=1 to run it (5 GiB of disk)"
	exit 77
	;;
*)
	echo "TRIANGLE_LARGE_FILE_TESTS is 1, required or unset, not '$TRIANGLE_LARGE_FILE_TESTS'" >&2
	exit 2
	;;
esac

# Skipped, or with =required failed, saying why.
cannot_run() {
	if [ "$TRIANGLE_LARGE_FILE_TESTS" = required ]; then
		echo "failed: $1, and TRIANGLE_LARGE_FILE_TESTS=required" >&2
		exit 1
	fi
	echo "skipped: $1"
	exit 77
}

program=${TRIANGLE_PROGRAM:-$1}
read -ra emulator <<<"${TRIANGLE_EMULATOR:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if ((free_kib < 5 * 1024 * 1024)); then
	cannot_run "less than 5 GiB free in $work"
fi

prompt="Enter the three sides: "
blanks() { head -c "$1" /dev/zero | tr '\0' ' '; }

# Runs the program on FILE as the manual's loop does; cat then shows what it
# left for the next reader.  Compares both outputs with OUT and ERR.
check() {
	local file=$1 out=$2 err=$3 status
	{
		status=0
		"${emulator[@]}" "$program" || status=$?
		echo " [status $status]"
		cat
	} <"$file" >"$work/out" 2>"$work/err"
	rm "$file"
	if [ "$(cat "$work/out")" != "$out" ] || [ "$(cat "$work/err")" != "$err" ]; then
		echo "on $file: wrote $(head -c 300 "$work/out")" >&2
		echo "and on standard error $(cat "$work/err")" >&2
		exit 1
	fi
	echo "ok: ${out//$'\n'/ }"
}

# A side rejected past 2 GiB is given back from its first byte.
zeros=$(printf '%0100d' 0)
{
	blanks $(((1 << 31) - 40))
	printf '1 1 %s99999999999 REST\n' "$zeros"
} >"$work/2GiB"
check "$work/2GiB" "$prompt [status 1]"$'\n'"${zeros}99999999999 REST" \
	"triangle_validity_by_sides: side 3: out of range (-2147483648 to 2147483647): '${zeros:0:32}...'"

# A verdict past 4 GiB, where a 32-bit offset wraps to near 0.
{
	blanks $(((1 << 32) + 1000))
	printf '3 4 5 REST\n'
} >"$work/4GiB"
check "$work/4GiB" \
	"${prompt}The side lengths satisfy the triangle inequality. [status 0]"$'\n'" REST" ""
