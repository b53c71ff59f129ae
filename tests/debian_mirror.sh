# shellcheck shell=bash
# Sourced by the tests that make a Debian chroot from the mirror.

# Prints the Debian mirror to make a chroot from: DEBIAN_MIRROR, or else
# the one this machine's apt takes its own Debian release from, so that a
# local mirror or proxy serves; fails, saying so, where there is neither.
debian_mirror() {
	local codename mirror
	# shellcheck source=/dev/null
	codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
	# shellcheck disable=SC2016 # apt-get expands them
	mirror=${DEBIAN_MIRROR:-$(apt-get indextargets --format '$(REPO_URI) $(LABEL) $(CODENAME)' 2>/dev/null |
		awk -v codename="$codename" '$2 == "Debian" && $3 == codename { print $1; exit }')}
	if [ -z "$mirror" ]; then
		echo "no Debian mirror among apt's sources here: set DEBIAN_MIRROR to one" >&2
		return 1
	fi
	printf '%s\n' "$mirror"
}
