#!/usr/bin/env bash
# The program on files past 2 GiB and past 4 GiB, where a 32-bit build that
# keeps a file offset in 32 bits would fail or hand back the wrong place.
# Where it cannot run, for want of disk, it fails and says so.
# Usage: large_file_test.sh PROGRAM; TRIANGLE_PROGRAM overrides PROGRAM, and
# TRIANGLE_EMULATOR, split on blanks, is put before it.
set -euo pipefail

program=${TRIANGLE_PROGRAM:-$1}
read -ra emulator <<<"${TRIANGLE_EMULATOR:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prompt="Enter the three sides: "
blanks() { head -c "$1" /dev/zero | tr '\0' ' '; }

# A file of 3 GiB, sparse, so that it needs no disk and no time: a side
# rejected where a read ends (1 MiB is a multiple of the read size) is
# quoted whole, read on from the file.  A 32-bit build that cannot fstat a
# file that large takes it for a pipe and quotes 'abc'.
{
	blanks $(((1 << 20) - 3))
	printf 'abcdef 4 5\n'
} >"$work/sparse"
truncate -s 3G "$work/sparse"
{
	"${emulator[@]}" "$program" >"$work/out" 2>"$work/err" || true
	head -c 10 >"$work/rest"
} <"$work/sparse"
rm "$work/sparse"
expected_err="triangle_validity_by_sides: side 1: not a whole number: 'abcdef'"
if [ "$(cat "$work/err")" != "$expected_err" ] || [ "$(cat "$work/rest")" != "abcdef 4 5" ]; then
	echo "on a sparse 3 GiB file: wrote $(cat "$work/err") and left $(cat "$work/rest")" >&2
	exit 1
fi
echo "ok: a sparse 3 GiB file: $expected_err"

free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
if ((free_kib < 5 * 1024 * 1024)); then
	echo "cannot run: less than 5 GiB free in $work" >&2
	exit 1
fi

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
