#!/usr/bin/env bash
# Checks every file of the release set in dist/, as it ships: each archive
# and package unpacked; its program for the right machine, static, hardened
# as the packages' are, and the very program that its target's test preset
# ran the black-box tests against (build-TARGET/stage); its manual page
# rendered; each .deb under lintian and each .rpm under rpmlint, installed
# into a scratch root and removed; the source tarball the commit's files;
# SHA256SUMS for every other file.  Run from the root of the clone that
# made the set, after its targets' test presets.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
	echo "release_test: $*" >&2
	exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each target of the release: its preset, its name in the archives, its
# Debian and RPM architectures, whether its toolchain links a static PIE
# (with musl all but ARM's GCC, which ignores -static-pie, make one; with
# riscv64's glibc, none), and what readelf -h says of its program.
release_targets=(
	"x86_64 x86_64 amd64 x86_64 pie ELF64 little Advanced Micro Devices X86-64"
	"arm64 aarch64 arm64 aarch64 pie ELF64 little AArch64"
	"armhf armhf armhf armv7hl exec ELF32 little ARM"
	"i386 i686 i386 i686 pie ELF32 little Intel 80386"
	"ppc64el ppc64le ppc64el ppc64le pie ELF64 little PowerPC64"
	"s390x s390x s390x s390x pie ELF64 big IBM S/390"
	"riscv64 riscv64 riscv64 riscv64 exec ELF64 little RISC-V"
)

# PROGRAM, unpacked from FILE, is for the machine that readelf names with
# CLASS, DATA and MACHINE; static; hardened as the packages' are, with a
# GNU_RELRO segment and, where TYPE is pie, as a PIE bound now; and the same
# bytes as PRESET's staged program, which the target's test preset ran the
# black-box tests against.
check_linux_program() {
	local file=$1 program=$2 preset=$3 type=$4 class=$5 data=$6 machine=$7 headers dir=build-$3
	headers=$(readelf -h -l -d "$program")
	grep -Eq "^ *Class: +$class\$" <<<"$headers" || fail "$file: not $class"
	grep -Eq "^ *Data: +.*$data endian\$" <<<"$headers" || fail "$file: not $data-endian"
	grep -Fq "Machine:                           $machine" <<<"$headers" ||
		fail "$file: not for $machine"
	! grep -Eq 'INTERP|\(NEEDED\)' <<<"$headers" || fail "$file: not static"
	grep -q GNU_RELRO <<<"$headers" || fail "$file: no GNU_RELRO segment"
	if [ "$type" = pie ]; then
		grep -Eq '^ *Type: +DYN ' <<<"$headers" || fail "$file: not a PIE"
		grep -Eq '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags:.* NOW' <<<"$headers" ||
			fail "$file: not bound now"
	else
		grep -Eq '^ *Type: +EXEC ' <<<"$headers" || fail "$file: not a plain static program"
	fi
	cmp "$program" "$dir/stage/usr/bin/triangle_validity_by_sides" ||
		fail "$file: not the program that $preset's test preset tested"
}

# Unpacks ARCHIVE into $work/unpacked, and checks that it holds one folder
# of its own name, with exactly the files named.
check_archive() {
	local archive=$1 folder=$2
	shift 2
	rm -rf "$work/unpacked"
	mkdir "$work/unpacked"
	case $archive in
	*.zip) unzip -q "dist/$archive" -d "$work/unpacked" ;;
	*) tar -xzf "dist/$archive" -C "$work/unpacked" ;;
	esac
	diff <(printf '%s\n' "$@" | sort) <(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | sort) ||
		fail "$archive does not hold exactly the files above, in $folder/"
}

version=$(sed -n 's/^project(triangle_validity_by_sides VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
name=triangle_validity_by_sides-$version
files=()

echo "+ (cd dist && sha256sum -c SHA256SUMS)"
(cd dist && sha256sum --quiet -c SHA256SUMS)
for target in "${release_targets[@]}"; do
	read -r preset machine deb_arch rpm_arch type class data elf <<<"$target"
	folder=$name-$machine-linux deb=triangle-validity-by-sides_${version}_$deb_arch.deb
	rpm=$name-1.$rpm_arch.rpm
	files+=("$folder.tar.gz" "$deb" "$rpm")
	echo "+ $folder.tar.gz, $deb, $rpm"
	check_archive "$folder.tar.gz" "$folder" "$folder"/{triangle_validity_by_sides,triangle_validity_by_sides.1,README.md,LICENSE,CHANGELOG.md}
	check_linux_program "$folder.tar.gz" "$work/unpacked/$folder/triangle_validity_by_sides" \
		"$preset" "$type" "$class" "$data" "$elf"
	bash tests/man_page_test.sh groff "$work/unpacked/$folder/triangle_validity_by_sides.1" man

	rm -rf "$work/deb" && dpkg-deb -x "dist/$deb" "$work/deb"
	[ "$(dpkg-deb -f "dist/$deb" Architecture)" = "$deb_arch" ] || fail "$deb: not for $deb_arch"
	check_linux_program "$deb" "$work/deb/usr/bin/triangle_validity_by_sides" "$preset" "$type" "$class" "$data" "$elf"
	zcat "$work/deb/usr/share/man/man1/triangle_validity_by_sides.1.gz" >"$work/page.1"
	bash tests/man_page_test.sh groff "$work/page.1" man
	lintian --pedantic --fail-on error,warning,pedantic "dist/$deb"
	echo "lintian --pedantic $deb: no error, warning or pedantic tag"

	rm -rf "$work/rpm" && mkdir "$work/rpm"
	[ "$(rpm -qp --qf '%{ARCH}' "dist/$rpm")" = "$rpm_arch" ] || fail "$rpm: not for $rpm_arch"
	rpm -i --root "$work/rpm" --dbpath /db --ignorearch --nodeps "dist/$rpm"
	check_linux_program "$rpm" "$work/rpm/usr/bin/triangle_validity_by_sides" "$preset" "$type" "$class" "$data" "$elf"
	zcat "$work/rpm/usr/share/man/man1/triangle_validity_by_sides.1.gz" >"$work/page.1"
	bash tests/man_page_test.sh groff "$work/page.1" man
	rpmlint -c packaging/rpmlint.toml -r packaging/rpmlintrc "dist/$rpm" | grep -E ' [EW]: | checked;' || true
	rpmlint -c packaging/rpmlint.toml -r packaging/rpmlintrc "dist/$rpm" >/dev/null || fail "$rpm: rpmlint reports an error"
	rpm -e --root "$work/rpm" --dbpath /db triangle_validity_by_sides
	[ -z "$(find "$work/rpm" -path "$work/rpm/db" -prune -o -type f -print)" ] ||
		fail "$rpm: rpm -e left files behind"
done

folder=$name-x86_64-windows
files+=("$folder.zip")
echo "+ $folder.zip"
check_archive "$folder.zip" "$folder" "$folder"/{triangle_validity_by_sides.exe,triangle_validity_by_sides.txt,README.md,LICENSE,CHANGELOG.md}
file -b "$work/unpacked/$folder/triangle_validity_by_sides.exe" | grep -q '^PE32+ executable (console) x86-64' ||
	fail "$folder.zip: the program is no 64-bit Windows console program"
[ "$(x86_64-w64-mingw32-objdump -p "$work/unpacked/$folder/triangle_validity_by_sides.exe" |
	sed -n 's/^\tDLL Name: //p' | sort | tr '\n' ' ')" = "KERNEL32.dll msvcrt.dll " ] ||
	fail "$folder.zip: the program needs a DLL beside Windows' own"
cmp "$work/unpacked/$folder/triangle_validity_by_sides.exe" \
	build-windows/stage/usr/bin/triangle_validity_by_sides.exe ||
	fail "$folder.zip: not the program that the windows test preset tested"
grep -q '^TRIANGLE_VALIDITY_BY_SIDES(1) .* User Commands' "$work/unpacked/$folder/triangle_validity_by_sides.txt" &&
	grep -q '^EXIT STATUS' "$work/unpacked/$folder/triangle_validity_by_sides.txt" ||
	fail "$folder.zip: the manual page is not rendered"

echo "+ $name.tar.gz: the commit's files"
files+=("$name.tar.gz" SHA256SUMS)
diff <(git ls-tree -r --name-only HEAD | sed "s|^|$name/|") \
	<(tar -tzf "dist/$name.tar.gz" | grep -v '/$') ||
	fail "$name.tar.gz does not hold exactly the commit's files"
echo "+ dist/ holds these files and no others"
diff <(printf '%s\n' "${files[@]}" | sort) <(ls dist | sort) ||
	fail "dist/ does not hold exactly the release set"
sed 's/^[0-9a-f]* *//' dist/SHA256SUMS | diff - <(ls dist | grep -vx SHA256SUMS) ||
	fail "SHA256SUMS does not list every other file"
