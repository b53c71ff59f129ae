# shellcheck shell=bash
# Sourced by the tests that install packages as a user would, without
# touching this machine.

# Runs SCRIPT with bash, as root, on a throwaway copy of this machine: an
# overlay of / in a mount namespace of its own, with /proc, /dev and an
# empty /tmp of its own, a clean environment and / as its folder.  What it
# changes goes to ROOT/upper, which may hold files for it before it starts
# (not under /tmp).  Needs root.
#   on_throwaway_machine ROOT SCRIPT
on_throwaway_machine() {
	mkdir -p "$1/upper" "$1/work" "$1/merged"
	# shellcheck disable=SC2016 # expanded by the namespace's own bash
	unshare --mount --propagation private bash -euc '
		root=$1
		mount -t overlay overlay -o "lowerdir=/,upperdir=$root/upper,workdir=$root/work" "$root/merged"
		mount -t proc proc "$root/merged/proc"
		mount --rbind /dev "$root/merged/dev"
		mount -t tmpfs tmpfs "$root/merged/tmp"
		cd /
		exec chroot "$root/merged" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
			HOME=/root LC_ALL=C.UTF-8 /bin/bash -euc "$2"
	' _ "$1" "$2"
}
