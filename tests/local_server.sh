# shellcheck shell=bash
# Sourced by the tests that serve the release set over HTTP, as its home
# page would.

server=""

# Serves FOLDER over HTTP on 127.0.0.1, at a port the system picks, in the
# background, and sets server, its process, and port; LOG takes what the
# server says.  stop_server stops it.
#   serve FOLDER LOG
serve() {
	python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$2" 2>&1 &
	server=$!
	port=""
	for _ in $(seq 100); do
		port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\) .*/\1/p' "$2")
		[ -z "$port" ] || return 0
		if ! kill -0 "$server" 2>/dev/null; then
			cat "$2" >&2
			echo "the HTTP server did not start" >&2
			return 1
		fi
		sleep 0.1
	done
	echo "the HTTP server did not say its port in 10 s" >&2
	return 1
}

# Stops the server that serve started, if any.
stop_server() {
	[ -z "$server" ] || kill "$server" 2>/dev/null || true
}
