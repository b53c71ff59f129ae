#!/usr/bin/env bash
# Takes the repositories of the signed set in dist/ as a user would: serves
# them over HTTP on 127.0.0.1, then runs README.md's apt lines and its dnf
# lines, each on a throwaway copy of this machine with no other package
# source, no terminal, an apt that answers yes at every prompt, and a
# dnf.conf that says to skip a repository that fails.  Each installs the
# package, dnf with no prompt at all, and runs the program.  Each refuses, saying why, a
# repository whose signed index or whose package list was changed after
# signing, a package that is not the one its list names, and a repository
# signed with another key; and installs nothing then.  dnf makecache and
# dnf upgrade fail too on a changed signed index.  Run as root (each machine
# is an overlay of / in a mount namespace of its own) from the root of the
# clone that made the set.
#
#   tests/repository_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/documented_command.sh
. tests/documented_command.sh
# shellcheck source=tests/throwaway_machine.sh
. tests/throwaway_machine.sh
# shellcheck source=tests/local_server.sh
. tests/local_server.sh

fail() {
	echo "repository_test: $*" >&2
	exit 1
}
[ "$(id -u)" = 0 ] || fail "run as root: each machine is an overlay of / in a mount namespace"
if [ ! -d dist/apt ] || [ ! -d dist/rpm ]; then
	fail "dist/ holds no repositories: packaging/release makes them with a key"
fi
declare -A lines=([apt]="$(documented_command README.md apt)" [dnf]="$(documented_command README.md dnf)")
yes_out="Enter the three sides: The side lengths satisfy the triangle inequality."

work=$(mktemp -d)
trap 'stop_server; rm -rf "$work"' EXIT

# The sites the server serves, each a copy of the repositories, changed
# after signing as its name says.
site() {
	mkdir -p "$work/site/$1"
	cp -a dist/apt dist/rpm "$work/site/$1/"
	printf '%s\n' "$work/site/$1"
}

serve "$work/site" "$work/server.log" || fail "cannot serve the sites"

# Runs SCRIPT as root on the machine NAME, a throwaway copy of this one
# with no package source of its own and no /etc/yum.repos.d, as Debian's
# dnf leaves it, in a folder holding the set's signing-key.asc, with home
# the address of the site SITE, and no terminal.  apt answers yes at every
# prompt, and README.md's apt lines leave that to the user; dnf answers
# none, so that README.md's dnf lines must ask nothing.  dnf keeps its
# global skip_if_unavailable=True, which the repository's own setting must
# override.  Its output goes to $work/out.
#   on_machine NAME SITE SCRIPT
# A machine of a NAME used before goes on as that one left it.
on_machine() {
	local root=$work/machines/$1 setup=""
	if [ ! -d "$root" ]; then
		mkdir -p "$root/upper/home/user"
		cp dist/signing-key.asc "$root/upper/home/user/"
		setup="rm -rf /etc/apt/sources.list /etc/apt/sources.list.d/* /etc/yum.repos.d
		echo 'APT::Get::Assume-Yes \"true\";' >/etc/apt/apt.conf.d/99yes
		echo skip_if_unavailable=True >>/etc/dnf/dnf.conf"
	fi
	# shellcheck disable=SC2154 # port: set by serve, tests/local_server.sh
	on_throwaway_machine "$root" "$setup
		cd /home/user
		home=http://127.0.0.1:$port/$2
		$3" >"$work/out" 2>&1 </dev/null
}

# A byte of FILE, the last, changed.
change_last_byte() {
	local size
	size=$(stat -c %s "$1")
	printf '%s' "$(tail -c 1 "$1" | tr '\000-\377' '\001-\377\000')" |
		dd of="$1" bs=1 seek=$((size - 1)) conv=notrunc status=none
}

# In the gzipped FILE, the sed command EDIT made.
edit_gzipped() {
	gzip -dc "$1" | sed "$2" | gzip -9n >"$1.new"
	mv "$1.new" "$1"
}

site good >/dev/null

# The package lists below the signed indexes: apt's Packages for amd64
# and dnf's primary.xml, the package's priority and summary changed.  The
# Packages files gain a field of 128 hex digits, so that they grow, the
# gzipped one too: apt checks sizes first, and a change that left the
# compressed size as it was would be reported as a hash mismatch instead.
suite=apt/dists/stable
changed=$(site changed-list)
packages=$changed/$suite/main/binary-amd64/Packages
edit="s/^Priority: optional\$/Priority: required\nX-Changed: $(sha512sum <"$packages" | cut -c1-128)/"
sed -i "$edit" "$packages"
edit_gzipped "$packages.gz" "$edit"
edit_gzipped "$(echo "$changed"/rpm/repodata/*-primary.xml.gz)" 's|<summary>|<summary>Changed: |'

# The signed indexes themselves: apt's Release, dnf's repomd.xml.
changed=$(site changed-index)
sed -i 's/^Label: .*/Label: changed/' "$changed/$suite/InRelease" "$changed/$suite/Release"
sed -i 's|<revision>|<revision>1|' "$changed/rpm/repodata/repomd.xml"

# The x86-64 packages, one byte of each.
changed=$(site changed-package)
change_last_byte "$(echo "$changed"/apt/pool/main/t/triangle-validity-by-sides/*_amd64.deb)"
change_last_byte "$(echo "$changed"/rpm/*.x86_64.rpm)"

# Signed anew with a throwaway key.
changed=$(site other-key)
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
# A throwaway key needs no web of trust; without one, gpg says nothing of it.
echo "trust-model always" >"$GNUPGHOME/gpg.conf"
gpg --batch --quiet --passphrase '' --quick-gen-key "Another <another@repository.invalid>" rsa3072 sign never \
	2>"$work/gpg.log" || { cat "$work/gpg.log" >&2; fail "gpg made no throwaway key"; }
gpg --batch --quiet --yes --armor --clearsign --output "$changed/$suite/InRelease" "$changed/$suite/Release"
gpg --batch --quiet --yes --armor --detach-sign --output "$changed/$suite/Release.gpg" "$changed/$suite/Release"
gpg --batch --quiet --yes --armor --detach-sign --output "$changed/rpm/repodata/repomd.xml.asc" \
	"$changed/rpm/repodata/repomd.xml"

# README.md's lines for MANAGER, on the site SITE, install the program,
# which answers.
installs() {
	echo "+ $1: README.md's lines, then the program"
	on_machine "$1-$2" "$2" "set -e; ${lines[$1]}; printf '3 4 5' | triangle_validity_by_sides >answer" ||
		{ cat "$work/out"; fail "$1 did not install the program from the repository"; }
	[ "$(cat "$work/machines/$1-$2/upper/home/user/answer")" = "$yes_out" ] ||
		fail "$1 installed a program that does not answer 3 4 5 with \"$yes_out\""
}

# README.md's lines for MANAGER, on the site SITE, fail, writing each
# REASON, and install nothing.
#   refuses MANAGER SITE WHAT REASON...
refuses() {
	local manager=$1 site=$2 what=$3 reason
	shift 3
	echo "+ $manager refuses $what"
	if on_machine "$manager-$site" "$site" "${lines[$manager]}"; then
		cat "$work/out"
		fail "$manager took $what"
	fi
	for reason; do
		grep -F -- "$reason" "$work/out" ||
			{ cat "$work/out"; fail "$manager refused $what without saying: $reason"; }
	done
	[ -z "$(find "$work/machines/$manager-$site/upper" -name triangle_validity_by_sides -type f)" ] ||
		fail "$manager refused $what, but installed the program"
}

apt_url="http://127.0.0.1:$port"
other=$(gpg --batch --with-colons --list-keys another@repository.invalid |
	awk -F: '$1 == "pub" { print $5; exit }')
signer=$(gpg --batch --with-colons --import-options show-only --import dist/signing-key.asc |
	awk -F: '$1 == "pub" { print $5; exit }')
installs apt good
refuses apt changed-list "a package list changed after signing" \
	"E: Failed to fetch $apt_url/changed-list/$suite/main/binary-amd64/Packages.gz  File has unexpected size"
refuses apt changed-index "a signed index changed after signing" \
	"The following signatures were invalid: BADSIG $signer" \
	"E: The repository '$apt_url/changed-index/apt stable InRelease' is not signed."
refuses apt changed-package "a package that is not the one its list names" \
	"E: Failed to fetch $apt_url/changed-package/apt/pool/main/t/triangle-validity-by-sides/" \
	"_amd64.deb  Hash Sum mismatch"
refuses apt other-key "a repository signed with another key" \
	"NO_PUBKEY $other" "E: The repository '$apt_url/other-key/apt stable InRelease' is not signed."

metadata="Error: Failed to download metadata for repo 'triangle_validity_by_sides'"
installs dnf good
refuses dnf changed-list "a package list changed after signing" \
	"-primary.xml.gz - Cannot download" "$metadata" "Downloading successful, but checksum doesn't match."
refuses dnf changed-index "a signed index changed after signing" \
	"$metadata: repomd.xml GPG signature verification error: Bad GPG signature"
refuses dnf changed-package "a package that is not the one its list names" \
	".x86_64.rpm: Downloading successful, but checksum doesn't match." \
	"Error: Error downloading packages:"
refuses dnf other-key "a repository signed with another key" \
	"$metadata: repomd.xml GPG signature verification error: Bad GPG signature"
# Later runs on the machine that refused it, as a script or a timer runs
# them, fail too, whatever dnf.conf's skip_if_unavailable says.
for command in "dnf makecache" "dnf upgrade"; do
	echo "+ $command fails on a signed index changed after signing"
	if on_machine dnf-changed-index changed-index "$command"; then
		cat "$work/out"
		fail "$command took a signed index changed after signing"
	fi
	grep -F -- "$metadata: repomd.xml GPG signature verification error: Bad GPG signature" "$work/out" ||
		{ cat "$work/out"; fail "$command failed without saying why"; }
done
echo "repository_test: apt and dnf install from the repositories, and refuse them changed"
