#!/usr/bin/env bash
# A hardened ELF program, checked in what the build made of it rather than
# in how the build was told: its C library (glibc's note or none), its
# headers (read-only relocations; bound at start and a PIE unless LINK is
# static, a plain static program), the stack protector's call in its own object file, and its compile line for
# what leaves no trace in the program: stack clash protection, x86's
# control-flow protection, and with glibc the fortified functions (every
# copy the program makes has a bound that the compiler proves, so none
# becomes a __*_chk call).  The object file is the one
# compile_commands.json names: a static program holds the C library's
# own uses of these symbols too.
# Usage: hardening_test.sh PROGRAM COMPILE_COMMANDS LINK LIBC
#   LINK: dynamic, static or static-pie; LIBC: glibc or musl
set -euo pipefail
program=$1 commands=$2 link=$3 libc=$4
readelf=${READELF:-readelf}

fail() {
	echo "hardening_test: $program: $*" >&2
	exit 1
}

headers=$("$readelf" -h -l -d "$program")
grep -q GNU_RELRO <<<"$headers" || fail "no GNU_RELRO segment"
case $link in
static)
	grep -Eq '^ *Type: +EXEC ' <<<"$headers" || fail "not a plain static program"
	;;
static-pie | dynamic)
	grep -Eq '^ *Type: +DYN ' <<<"$headers" || fail "not a PIE"
	grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW' <<<"$headers" || fail "not bound now"
	;;
*) fail "LINK is '$link', not dynamic, static or static-pie" ;;
esac
if [ "$link" = dynamic ]; then
	grep -q INTERP <<<"$headers" || fail "not dynamic"
else
	! grep -Eq 'INTERP|\(NEEDED\)' <<<"$headers" || fail "not static"
fi
# glibc's start files give every program an ABI tag note; musl's none.
notes=$("$readelf" -n "$program")
case $libc in
glibc) grep -q NT_GNU_ABI_TAG <<<"$notes" || fail "not linked with glibc: no NT_GNU_ABI_TAG note" ;;
musl) ! grep -q NT_GNU_ABI_TAG <<<"$notes" || fail "linked with glibc, not musl: an NT_GNU_ABI_TAG note" ;;
*) fail "LIBC is '$libc', not glibc or musl" ;;
esac

# The program's compile command, and its object file.
[ -f "$commands" ] || fail "no $commands"
compile=$(grep -E '"command": .* -o [^ ]*triangle_validity_by_sides\.dir/' "$commands" |
	sed 's/^ *"command": "//; s/",$//') || fail "$commands has no compile command for the program"
directory=$(grep -B1 -F "$compile" "$commands" | sed -n 's/^ *"directory": "\(.*\)",$/\1/p')
object=$(sed -E 's/.* -o ([^ ]+) .*/\1/' <<<"$compile")
case $object in /*) ;; *) object=$directory/$object ;; esac
undefined=$("$readelf" -s -W "$object" | awk '$7 == "UND" { print $8 }')
# i386's position-independent code calls __stack_chk_fail_local.
grep -Eqx '__stack_chk_fail(_local)?' <<<"$undefined" || fail "its object file calls no __stack_chk_fail: no stack protector"
if [ "$libc" = glibc ]; then
	grep -Eq -- '-D_FORTIFY_SOURCE=[23]( |$)' <<<"$compile" || fail "compiled without -D_FORTIFY_SOURCE: $compile"
fi
grep -Fq -- -fstack-clash-protection <<<"$compile" || fail "compiled without -fstack-clash-protection: $compile"
if grep -Eq 'Machine: +(Advanced Micro Devices X86-64|Intel 80386)' <<<"$headers"; then
	grep -Fq -- -fcf-protection <<<"$compile" || fail "compiled without -fcf-protection: $compile"
fi
echo "hardened: $link, $libc"
