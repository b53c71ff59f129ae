#!/usr/bin/env bash
# Checks every file of the release set in dist/, as it ships: each archive
# and package unpacked; its program for the right machine, static, linked
# with the C library its row's toolchain names, hardened as the packages'
# are, stripped, and naming its version; each archive's members in name
# order; dist/ readable by all; each distinct manual page
# rendered once; the archives' documents for their holder, every link
# leading beside them or to a URL; each .deb under lintian, with its
# Homepage; the Windows zip's program with its version resource and its
# manual as ASCII with CRLF line ends; the source tarball the commit's
# files; no file naming example.org; SHA256SUMS for every other file.
# With PUBLIC_KEY, a file of the releaser's public key: the set's
# signing-key.asc is that key, the archives' README give its fingerprint,
# and SHA256SUMS.asc and the tarball's signature are checked against it,
# as are README.md's lines to check a download and CONTRIBUTING.md's for
# a packager; without it, the README
# say that the set is unsigned.
# Run from the root of the clone that made the set.
#
#   packaging/release_test.sh [PUBLIC_KEY]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=packaging/documented_command.sh
. packaging/documented_command.sh
key=${1:+$(realpath "$1")}

fail() {
	echo "release_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The targets, one a line: the rows of packaging/targets, which say what
# each one's program must be.
targets=()
while read -r line; do targets+=("$line"); done < <(awk '!/^#/ && NF' packaging/targets)

version=$(cmake -P packaging/version.cmake)
name=triangle_validity_by_sides-$version
files=()

# PROGRAM, unpacked from FILE, is for the machine that readelf names with
# CLASS, DATA and MACHINE; static; linked with musl where TOOLCHAIN is
# linux-musl, else glibc, whose start files alone give an ABI tag note;
# hardened as the packages' are, with a GNU_RELRO segment and, where LINK is
# static-pie, as a PIE bound now; and names its version.
check_linux_program() {
	local file=$1 program=$2 toolchain=$3 link=$4 class=$5 data=$6 machine=$7 headers
	headers=$(readelf -h -l -d -n "$program")
	if [ "$toolchain" = linux-musl ]; then
		! grep -q NT_GNU_ABI_TAG <<<"$headers" || fail "$file: linked with glibc, not musl"
	else
		grep -q NT_GNU_ABI_TAG <<<"$headers" || fail "$file: not linked with glibc"
	fi
	grep -Eq "^ *Class: +$class\$" <<<"$headers" || fail "$file: not $class"
	grep -Eq "^ *Data: +.*$data endian\$" <<<"$headers" || fail "$file: not $data-endian"
	grep -Fq "Machine:                           $machine" <<<"$headers" ||
		fail "$file: not for $machine"
	! grep -Eq 'INTERP|\(NEEDED\)' <<<"$headers" || fail "$file: not static"
	! readelf -S -W "$program" | grep -Eq '\] \.symtab +SYMTAB ' || fail "$file: not stripped: it has a symbol table"
	grep -q GNU_RELRO <<<"$headers" || fail "$file: no GNU_RELRO segment"
	if [ "$link" = static-pie ]; then
		grep -Eq '^ *Type: +DYN ' <<<"$headers" || fail "$file: not a PIE"
		grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW' <<<"$headers" ||
			fail "$file: not bound now"
	else
		grep -Eq '^ *Type: +EXEC ' <<<"$headers" || fail "$file: not a plain static program"
	fi
	# As the manual page finds it.
	[ "$(grep -ao 'triangle_validity_by_sides [0-9][0-9.]*' "$program")" = "triangle_validity_by_sides $version" ] ||
		fail "$file: the program does not name its version, $version, alone"
}

# PAGE renders cleanly; a page already checked is not rendered again.
declare -A pages_checked=()
check_page() {
	local sum
	sum=$(sha256sum <"$1")
	[ -z "${pages_checked[$sum]:-}" ] || return 0
	bash tests/man_page_test.sh groff "$1" man
	pages_checked[$sum]=1
}

# Nothing under the folder DIR, nor in the text TEXT, names example.org.
check_no_placeholder() {
	! grep -rl example.org "$1" || fail "$2: the files above name example.org"
	! grep -q example.org <<<"${3:-}" || fail "$2: its fields name example.org"
}

# Unpacks ARCHIVE into $work/unpacked, and checks that it holds one folder
# of its own name, with exactly the files named, and that its documents
# are for the person who holds it, on MACHINE.
check_archive() {
	local archive=$1 folder=$2 machine=$3 link
	shift 3
	rm -rf "$work/unpacked"
	mkdir "$work/unpacked"
	case $archive in
	*.zip) unzip -q "dist/$archive" -d "$work/unpacked" ;;
	*) tar -xzf "dist/$archive" -C "$work/unpacked" ;;
	esac
	diff <(printf "$folder/%s\\n" "$@" | sort) <(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort) ||
		fail "$archive does not hold exactly the files above, in $folder/"
	# Its members in name order, whatever order the file system gave them.
	case $archive in
	*.zip) unzip -Z1 "dist/$archive" >"$work/members" ;;
	*) tar -tzf "dist/$archive" >"$work/members" ;;
	esac
	LC_ALL=C sort -c "$work/members" || fail "$archive: its members are not in name order: $(tr '\n' ' ' <"$work/members")"
	check_no_placeholder "$work/unpacked" "$archive"
	! grep -q setup.sh "$work/unpacked/$folder/README.md" || fail "$archive: its README builds from source"
	grep -q "^| $machine |" "$work/unpacked/$folder/README.md" || fail "$archive: its README does not name $machine"
	for lines in install "user install"; do
		grep -Fx -f <(documented_command README.md "$lines") "$work/unpacked/$folder/README.md" |
			cmp -s - <(documented_command README.md "$lines") ||
			fail "$archive: its README does not give README.md's $lines lines"
	done
	if [ -n "$key" ]; then
		grep -F "\`$fingerprint\`" "$work/unpacked/$folder/README.md" >/dev/null ||
			fail "$archive: its README does not give the key's fingerprint, $fingerprint"
	else
		grep -F "This release is unsigned" "$work/unpacked/$folder/README.md" >/dev/null ||
			fail "$archive: its README does not say that the set is unsigned"
	fi
	# Every Markdown link leads to a URL or to a file beside it.
	while read -r link; do
		case $link in http://* | https://*) continue ;; esac
		[ -e "$work/unpacked/$folder/${link%%#*}" ] || fail "$archive: a link to $link, which is not there"
	done < <(cat "$work/unpacked/$folder"/*.md | grep -o '](\([^)]*\))' | sed 's/^](//; s/)$//')
}

# README.md's lines to unpack the x86-64 archive and install from it, as
# written, each in a folder of its own, so that this machine keeps its own
# programs: then the program on PATH gives its verdict and man finds its
# page where the lines put them.  The lines for you alone, with a home of
# their own; the lines for every user as root without sudo, as `$(command
# -v sudo)` allows, with a /usr/local of their own (a tmpfs in a mount
# namespace, in a user namespace of its own where this is not root).
check_install_lines() {
	local lines=$1 as_root=() tools=$work/tools
	echo "+ README.md's unpack and $lines lines"
	rm -rf "$work/user" "$work/own-home" && mkdir "$work/user" "$work/own-home"
	cp dist/*-x86_64-linux.tar.gz "$work/user/"
	mkdir -p "$tools"
	for tool in tar gzip install; do ln -sf "$(command -v "$tool")" "$tools/"; done
	[ "$(id -u)" = 0 ] || as_root=(--map-root-user)
	# shellcheck disable=SC2016 # the inner shell expands them
	unshare "${as_root[@]}" --mount -- sh -ec '
		[ "$3" = "user install" ] || mount -t tmpfs tmpfs /usr/local
		cd "$1" && env HOME="$4" PATH="$5" "$(command -v bash)" -ec "$2"
		PATH=$4/.local/bin:/usr/local/bin:/usr/bin:/bin
		printf "3 4 5" | env HOME="$4" PATH="$PATH" triangle_validity_by_sides && echo
		env HOME="$4" PATH="$PATH" man -w triangle_validity_by_sides' \
		_ "$work/user" "$(documented_command README.md unpack && documented_command README.md "$lines")" "$lines" \
		"$work/own-home" "$tools" >"$work/install.log" 2>&1 ||
		{ cat "$work/install.log"; fail "README.md's $lines lines fail, or cannot be tried (user namespaces off? run as root)"; }
	cat "$work/install.log"
	page=/usr/local/share/man/man1/triangle_validity_by_sides.1
	[ "$lines" != "user install" ] || page=$work/own-home/.local/share/man/man1/triangle_validity_by_sides.1
	if ! grep -Fx "Enter the three sides: The side lengths satisfy the triangle inequality." "$work/install.log" >/dev/null ||
		! grep -Fx "$page" "$work/install.log" >/dev/null; then
		fail "after README.md's $lines lines, the program or its page ($page) is not where they put it"
	fi
}

# The fingerprint of the key in the file named.
fingerprint() { gpg --batch --quiet --with-colons --import-options show-only --import "$1" | awk -F: '$1 == "fpr" { print $10; exit }'; }
if [ -n "$key" ]; then
	export GNUPGHOME=$work/gnupg
	mkdir -m 700 "$GNUPGHOME"
	fingerprint=$(fingerprint "$key")
	[ -n "$fingerprint" ] || fail "$key holds no public key"
fi

echo "+ (cd dist && sha256sum -c SHA256SUMS)"
(cd dist && sha256sum --quiet -c SHA256SUMS)
docs=(README.md LICENSE CHANGELOG.md)
debs=()
for target in "${targets[@]}"; do
	read -r preset toolchain _ machine deb_arch link class data _ _ _ elf <<<"$target"
	if [ "$deb_arch" = - ]; then
		windows=$target
		continue
	fi
	folder=$name-$machine-linux deb=triangle-validity-by-sides_${version}_$deb_arch.deb
	files+=("$folder.tar.gz" "$deb")
	debs+=("$deb")
	echo "+ $folder.tar.gz, $deb ($preset)"
	check_archive "$folder.tar.gz" "$folder" "$machine" triangle_validity_by_sides triangle_validity_by_sides.1 "${docs[@]}"
	check_linux_program "$folder.tar.gz" "$work/unpacked/$folder/triangle_validity_by_sides" \
		"$toolchain" "$link" "$class" "$data" "$elf"
	check_page "$work/unpacked/$folder/triangle_validity_by_sides.1"

	rm -rf "$work/deb" && dpkg-deb -x "dist/$deb" "$work/deb"
	[ "$(dpkg-deb -f "dist/$deb" Architecture)" = "$deb_arch" ] || fail "$deb: not for $deb_arch"
	[ -n "$(dpkg-deb -f "dist/$deb" Homepage)" ] || fail "$deb: no Homepage"
	check_no_placeholder "$work/deb" "$deb" "$(dpkg-deb -f "dist/$deb")"
	zcat "$work/deb/usr/share/doc/triangle-validity-by-sides/changelog.gz" >"$work/deb.changelog"
	check_no_placeholder "$work/deb.changelog" "$deb"
	check_linux_program "$deb" "$work/deb/usr/bin/triangle_validity_by_sides" "$toolchain" "$link" "$class" "$data" "$elf"
	zcat "$work/deb/usr/share/man/man1/triangle_validity_by_sides.1.gz" >"$work/page.1"
	check_page "$work/page.1"
done

# Every .deb in one run: most of lintian's time is its start.
echo "+ lintian --pedantic, every .deb"
lintian --allow-root --pedantic --fail-on error,warning,pedantic "${debs[@]/#/dist/}"

read -r preset _ _ machine _ <<<"$windows"
folder=$name-$machine-windows
files+=("$folder.zip")
echo "+ $folder.zip ($preset)"
check_archive "$folder.zip" "$folder" "$machine" triangle_validity_by_sides.exe triangle_validity_by_sides.txt "${docs[@]}"
exe=$work/unpacked/$folder/triangle_validity_by_sides.exe
# The PE header's own fields: x86-64 (Magic 020b is PE32+), a console
# program (subsystem 3), needing no DLL beside Windows' own.
pe=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -Eq '^Magic[[:space:]]+020b' <<<"$pe" || fail "$folder.zip: the program is not PE32+"
grep -Eq '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$pe" || fail "$folder.zip: the program is not a console program"
x86_64-w64-mingw32-objdump -f "$exe" >"$work/pe-file"
grep -q 'architecture: i386:x86-64' "$work/pe-file" || fail "$folder.zip: the program is not for x86-64"
! grep -q HAS_SYMS "$work/pe-file" || fail "$folder.zip: the program is not stripped: it has a symbol table"
[ "$(sed -n 's/^\tDLL Name: //p' <<<"$pe" | sort | tr '\n' ' ')" = "KERNEL32.dll msvcrt.dll " ] ||
	fail "$folder.zip: the program needs a DLL beside Windows' own"
strings -el "$exe" | grep -A1 -x ProductVersion | grep -x "$version" >/dev/null ||
	fail "$folder.zip: the program's version resource does not hold $version"
strings "$exe" | grep -x "triangle_validity_by_sides $version" >/dev/null ||
	fail "$folder.zip: the program does not name its version, $version"
text=$work/unpacked/$folder/triangle_validity_by_sides.txt
if ! grep -q '^TRIANGLE_VALIDITY_BY_SIDES(1) .* User Commands' "$text" || ! grep -q '^EXIT STATUS' "$text"; then
	fail "$folder.zip: the manual page is not rendered"
fi
# For type and Notepad: ASCII, every line ended by CRLF, no word split.
! LC_ALL=C grep -q '[^[:print:][:space:]]' "$text" || fail "$folder.zip: the manual page is not ASCII"
[ "$(grep -c $'\r$' "$text")" = "$(wc -l <"$text")" ] || fail "$folder.zip: the manual page's lines do not end in CRLF"
! grep -q -- $'[a-z]-\r$' "$text" || fail "$folder.zip: the manual page hyphenates"

echo "+ $name.tar.gz: the commit's files"
files+=("$name.tar.gz" SHA256SUMS)
diff <(git ls-tree -r --name-only HEAD | sed "s|^|$name/|" | sort) <(tar -tzf "dist/$name.tar.gz" | grep -v '/$' | sort) ||
	fail "$name.tar.gz does not hold exactly the commit's files"

if [ -n "$key" ]; then
	echo "+ the signatures, against $key"
	files+=(SHA256SUMS.asc signing-key.asc "$name.tar.gz.asc")
	[ "$(fingerprint dist/signing-key.asc)" = "$fingerprint" ] || fail "signing-key.asc is not the key $key"
	gpg --batch --dearmor <"$key" >"$work/key.gpg"
	gpgv --keyring "$work/key.gpg" dist/SHA256SUMS.asc dist/SHA256SUMS
	# README.md's lines as a user runs them, with a keyring of their own:
	# gpg's warning that no trusted key certifies this one, and status 0.
	mkdir -m 700 "$work/user-gnupg"
	(cd dist && GNUPGHOME=$work/user-gnupg bash -c "$(documented_command ../README.md verify)") >"$work/verify.log" 2>&1 ||
		{ cat "$work/verify.log"; fail "README.md's lines to check the set fail"; }
	for said in "Good signature from" "WARNING: This key is not certified with a trusted signature!"; do
		grep -F "$said" "$work/verify.log" >/dev/null || { cat "$work/verify.log"; fail "gpg --verify did not say: $said"; }
	done
	# CONTRIBUTING.md's lines for a packager, gpgv's and sqv's, in a copy.
	mkdir "$work/packager" && cp "dist/$name.tar.gz" "dist/$name.tar.gz.asc" dist/signing-key.asc "$work/packager/"
	(cd "$work/packager" && bash -ec "version=$version; $(documented_command ../CONTRIBUTING.md "packager verify")") ||
		fail "CONTRIBUTING.md's lines to check the tarball's signature fail"
	echo "SHA256SUMS.asc and the tarball's signature check"
fi

check_install_lines install
check_install_lines "user install"

echo "+ dist/ and all in it readable by all"
unreadable=$(find dist \( -type d ! -perm -a+rx \) -o ! -perm -a+r)
[ -z "$unreadable" ] || fail "not readable by all: $unreadable"
echo "+ dist/ holds these files and no others"
listed=$(cd dist && find . -type f | sed 's|^\./||' | sort)
diff <(printf '%s\n' "${files[@]}" | sort) - <<<"$listed" ||
	fail "dist/ does not hold exactly the release set"
sed 's/^[0-9a-f]* *//' dist/SHA256SUMS | diff - <(grep -vx 'SHA256SUMS\(\.asc\)\?' <<<"$listed") ||
	fail "SHA256SUMS does not list every other file"
echo "release_test: the set holds"
