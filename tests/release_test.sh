#!/usr/bin/env bash
# Checks every file of the release set in dist/, as it ships: each archive
# and package unpacked; its program for the right machine, static, hardened
# as the packages' are, and naming its version; each distinct manual page
# rendered once; the archives' documents for their holder, every link
# leading beside them or to a URL; each .deb under lintian, with its
# Homepage; each .rpm under rpmlint, naming the source RPM of the set,
# requiring nothing, installed into a scratch root and removed; the
# Windows zip's program with its version resource and its manual as ASCII
# with CRLF line ends; the source tarball the commit's files; no file
# naming example.org; SHA256SUMS for every other file but the
# repositories'.  With PUBLIC_KEY, a file of the releaser's public key: the
# set's signing-key.asc is that key, the archives' README give its
# fingerprint, and SHA256SUMS.asc, the tarball's signature, every .rpm's
# and the repositories' signed indexes are checked against it; without
# it, the README say that the set is unsigned, and it has no repository.
# Run from the root of the clone that made the set.
#
#   tests/release_test.sh [PUBLIC_KEY]
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh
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
# CLASS, DATA and MACHINE; static; hardened as the packages' are, with a
# GNU_RELRO segment and, where LINK is static-pie, as a PIE bound now; and
# names its version.
check_linux_program() {
	local file=$1 program=$2 link=$3 class=$4 data=$5 machine=$6 headers
	headers=$(readelf -h -l -d "$program")
	grep -Eq "^ *Class: +$class\$" <<<"$headers" || fail "$file: not $class"
	grep -Eq "^ *Data: +.*$data endian\$" <<<"$headers" || fail "$file: not $data-endian"
	grep -Fq "Machine:                           $machine" <<<"$headers" ||
		fail "$file: not for $machine"
	! grep -Eq 'INTERP|\(NEEDED\)' <<<"$headers" || fail "$file: not static"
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
	check_no_placeholder "$work/unpacked" "$archive"
	! grep -q setup.sh "$work/unpacked/$folder/README.md" || fail "$archive: its README builds from source"
	grep -q "^| $machine |" "$work/unpacked/$folder/README.md" || fail "$archive: its README does not name $machine"
	grep -Fx -f <(documented_command README.md install) "$work/unpacked/$folder/README.md" |
		cmp -s - <(documented_command README.md install) ||
		fail "$archive: its README does not give README.md's install lines"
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

# The SHA-256 of the file named.
sha256() { sha256sum <"$1" | cut -c1-64; }

# The signed set's repositories: each signed index checks against the key,
# every file below it has the checksum that the index gives, the package
# lists name each package with its checksum, and the packages are the
# set's own, byte for byte.  apt and dnf themselves take them in
# tests/repository_test.sh.
check_repositories() {
	local suite=apt/dists/stable pool=apt/pool/main/t/triangle-validity-by-sides i packages location
	echo "+ apt/: InRelease and Release.gpg, the package lists, the pool"
	gpgv --keyring "$work/key.gpg" --output "$work/InRelease" "dist/$suite/InRelease"
	cmp "$work/InRelease" "dist/$suite/Release" || fail "apt/: InRelease does not sign Release"
	gpgv --keyring "$work/key.gpg" "dist/$suite/Release.gpg" "dist/$suite/Release"
	files+=("$suite/InRelease" "$suite/Release" "$suite/Release.gpg")
	awk '/^SHA256:/ { listed = 1; next } /^[^ ]/ { listed = 0 } listed { print $1 "  " $3 }' \
		"dist/$suite/Release" >"$work/sums"
	(cd "dist/$suite" && sha256sum --quiet -c "$work/sums") || fail "apt/: a file does not match Release"
	for i in "${!debs[@]}"; do
		packages=$suite/main/binary-${deb_archs[$i]}/Packages
		files+=("$pool/${debs[$i]}" "$packages" "$packages.gz")
		cmp "dist/${debs[$i]}" "dist/$pool/${debs[$i]}" || fail "apt/: ${debs[$i]} is not the set's"
		if ! grep -x "Filename: ${pool#apt/}/${debs[$i]}" "dist/$packages" >/dev/null ||
			! grep -x "SHA256: $(sha256 "dist/${debs[$i]}")" "dist/$packages" >/dev/null; then
			fail "apt/: $packages does not name ${debs[$i]} with its SHA-256"
		fi
		zcat "dist/$packages.gz" | cmp - "dist/$packages" || fail "apt/: $packages.gz is not $packages"
	done
	sed "s|^.*  |$suite/|" "$work/sums" | sort | diff - <(printf '%s\n' "${files[@]}" | grep "^$suite/main/" | sort) ||
		fail "apt/: Release does not list exactly the package lists"

	echo "+ rpm/: repomd.xml.asc, the metadata, the packages"
	gpgv --keyring "$work/key.gpg" dist/rpm/repodata/repomd.xml.asc dist/rpm/repodata/repomd.xml
	files+=(rpm/repodata/repomd.xml rpm/repodata/repomd.xml.asc)
	# Each file's name starts with its SHA-256, as repomd.xml gives it.
	while read -r location; do
		files+=("rpm/$location")
		[ "$(sha256 "dist/rpm/$location")" = "$(basename "${location%%-*}")" ] ||
			fail "rpm/: $location does not match its name and repomd.xml"
	done < <(sed -n 's|^ *<location href="\(repodata/[^"]*\)"/>$|\1|p' dist/rpm/repodata/repomd.xml)
	for rpm in "${rpms[@]}"; do
		files+=("rpm/$rpm")
		cmp "dist/$rpm" "dist/rpm/$rpm" || fail "rpm/: $rpm is not the set's"
		zcat dist/rpm/repodata/*-primary.xml.gz |
			grep -F "<checksum type=\"sha256\" pkgid=\"YES\">$(sha256 "dist/$rpm")</checksum>" >/dev/null ||
			fail "rpm/: primary.xml does not give $rpm's SHA-256"
	done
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
srpm=$name-1.src.rpm
debs=() deb_archs=() rpms=()
for target in "${targets[@]}"; do
	read -r preset _ _ machine deb_arch rpm_arch link class data _ _ _ elf <<<"$target"
	if [ "$deb_arch" = - ]; then
		windows=$target
		continue
	fi
	folder=$name-$machine-linux deb=triangle-validity-by-sides_${version}_$deb_arch.deb
	rpm=$name-1.$rpm_arch.rpm
	files+=("$folder.tar.gz" "$deb" "$rpm")
	debs+=("$deb") deb_archs+=("$deb_arch") rpms+=("$rpm")
	echo "+ $folder.tar.gz, $deb, $rpm ($preset)"
	check_archive "$folder.tar.gz" "$folder" "$machine" triangle_validity_by_sides triangle_validity_by_sides.1 "${docs[@]}"
	check_linux_program "$folder.tar.gz" "$work/unpacked/$folder/triangle_validity_by_sides" \
		"$link" "$class" "$data" "$elf"
	check_page "$work/unpacked/$folder/triangle_validity_by_sides.1"

	rm -rf "$work/deb" && dpkg-deb -x "dist/$deb" "$work/deb"
	[ "$(dpkg-deb -f "dist/$deb" Architecture)" = "$deb_arch" ] || fail "$deb: not for $deb_arch"
	[ -n "$(dpkg-deb -f "dist/$deb" Homepage)" ] || fail "$deb: no Homepage"
	check_no_placeholder "$work/deb" "$deb" "$(dpkg-deb -f "dist/$deb")"
	zcat "$work/deb/usr/share/doc/triangle-validity-by-sides/changelog.gz" >"$work/deb.changelog"
	check_no_placeholder "$work/deb.changelog" "$deb"
	check_linux_program "$deb" "$work/deb/usr/bin/triangle_validity_by_sides" "$link" "$class" "$data" "$elf"
	zcat "$work/deb/usr/share/man/man1/triangle_validity_by_sides.1.gz" >"$work/page.1"
	check_page "$work/page.1"
	echo "lintian --pedantic $deb: no error, warning or pedantic tag"

	rm -rf "$work/rpm" && mkdir "$work/rpm"
	[ "$(rpm -qp --nosignature --qf '%{ARCH}' "dist/$rpm")" = "$rpm_arch" ] || fail "$rpm: not for $rpm_arch"
	[ "$(rpm -qp --nosignature --qf '%{SOURCERPM}' "dist/$rpm")" = "$srpm" ] || fail "$rpm: names another source RPM than $srpm"
	! rpm -qp --nosignature --requires "dist/$rpm" | grep -v '^rpmlib(' || fail "$rpm: requires the above"
	check_no_placeholder "$work/rpm" "$rpm" "$(rpm -qp --nosignature --qf '%{URL} %{PACKAGER}\n' --changelog "dist/$rpm")"
	rpm -i --root "$work/rpm" --dbpath /db --ignorearch --nodeps --nosignature --force-debian "dist/$rpm"
	check_linux_program "$rpm" "$work/rpm/usr/bin/triangle_validity_by_sides" "$link" "$class" "$data" "$elf"
	[ -f "$work/rpm/usr/share/doc/triangle_validity_by_sides/CHANGELOG.md" ] ||
		fail "$rpm: its documents are not in /usr/share/doc/triangle_validity_by_sides"
	zcat "$work/rpm/usr/share/man/man1/triangle_validity_by_sides.1.gz" >"$work/page.1"
	check_page "$work/page.1"
	# A set uses one of rpmlintrc's two signature filters, never both.
	rpmlint -c packaging/rpmlint.toml -r packaging/rpmlintrc --ignore-unused-rpmlintrc \
		"dist/$rpm" >"$work/rpmlint" || {
		cat "$work/rpmlint"
		fail "$rpm: rpmlint reports an error"
	}
	grep -E ' [EW]: | checked;' "$work/rpmlint" || true
	rpm -e --root "$work/rpm" --dbpath /db --force-debian triangle_validity_by_sides
	[ -z "$(find "$work/rpm" -path "$work/rpm/db" -prune -o -type f -print)" ] ||
		fail "$rpm: rpm -e left files behind"
done

# Every .deb in one run: most of lintian's time is its start.
echo "+ lintian --pedantic, every .deb"
lintian --allow-root --pedantic --fail-on error,warning,pedantic "${debs[@]/#/dist/}"

read -r preset _ _ machine _ _ _ class _ _ _ _ elf <<<"$windows"
folder=$name-$machine-windows
files+=("$folder.zip")
echo "+ $folder.zip ($preset)"
check_archive "$folder.zip" "$folder" "$machine" triangle_validity_by_sides.exe triangle_validity_by_sides.txt "${docs[@]}"
exe=$work/unpacked/$folder/triangle_validity_by_sides.exe
file -b "$exe" | grep "^$class executable (console) $elf" >/dev/null ||
	fail "$folder.zip: the program is no $class $elf console program"
[ "$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')" = "KERNEL32.dll msvcrt.dll " ] ||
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

echo "+ $name.tar.gz: the commit's files and the RPM recipe; $srpm"
files+=("$name.tar.gz" "$srpm" SHA256SUMS)
diff <({ git ls-tree -r --name-only HEAD && echo packaging/triangle_validity_by_sides.spec; } | sed "s|^|$name/|" | sort) \
	<(tar -tzf "dist/$name.tar.gz" | grep -v '/$' | sort) ||
	fail "$name.tar.gz does not hold exactly the commit's files and the RPM recipe"
tar -xzOf "dist/$name.tar.gz" "$name/packaging/triangle_validity_by_sides.spec" | grep -x "Version: *$version" >/dev/null ||
	fail "$name.tar.gz's RPM recipe is not for $version"
rpm -qpl --nosignature "dist/$srpm" | grep -x "$name.tar.gz" >/dev/null || fail "$srpm does not hold $name.tar.gz"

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
	# What uscan checks, with the key in debian/upstream/signing-key.asc.
	gpgv --keyring "$work/key.gpg" "dist/$name.tar.gz.asc" "dist/$name.tar.gz"
	rpm --dbpath "$work/rpmdb" --import "$key"
	for rpm in dist/*.rpm; do
		rpm --dbpath "$work/rpmdb" -K "$rpm" | grep ': digests signatures OK$' >/dev/null ||
			fail "$rpm: its signature does not check: $(rpm --dbpath "$work/rpmdb" -K "$rpm")"
	done
	echo "SHA256SUMS.asc, the tarball's and every .rpm's signature check"
	check_repositories
elif [ -e dist/apt ] || [ -e dist/rpm ]; then
	fail "an unsigned set has a repository"
fi

echo "+ dist/ holds these files and no others"
listed=$(cd dist && find . -type f | sed 's|^\./||' | sort)
diff <(printf '%s\n' "${files[@]}" | sort) - <<<"$listed" ||
	fail "dist/ does not hold exactly the release set"
sed 's/^[0-9a-f]* *//' dist/SHA256SUMS | diff - <(grep -v / <<<"$listed" | grep -vx 'SHA256SUMS\(\.asc\)\?') ||
	fail "SHA256SUMS does not list every other file but the repositories'"
echo "release_test: the set holds"
