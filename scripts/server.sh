#!/usr/bin/env bash
# Runs quillow-server with a throwaway PostgreSQL cluster of its own, no system service needed.
#   scripts/server.sh [start] [--dir DIR] [--port N]   make the cluster if new, start both,
#                                                      print the server's URL
#   scripts/server.sh start --fresh ...                 the same on an empty database (the
#                                                      test suite's, so no run sees another's rows)
#   scripts/server.sh stop [--dir DIR]                  stop both (the data stays in DIR)
# DIR defaults to /tmp/quillow-server-<uid>; the database listens only on a socket inside it,
# the server on 127.0.0.1 (port 8470, or 0 for a free one). Needs postgresql and a built
# build/quillow-server (./test.sh or ./play.sh --server build it).
set -euo pipefail
cd "$(dirname "$0")/.."
action=start
if [ $# -gt 0 ] && [[ "$1" != --* ]]; then action=$1; shift; fi
dir=${TMPDIR:-/tmp}/quillow-server-$(id -u)
port=8470
fresh=0
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) dir=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --fresh) fresh=1; shift ;;
    *) echo "server.sh: unknown argument '$1' (see the top of scripts/server.sh)" >&2; exit 2 ;;
  esac
done
server=${QUILLOW_SERVER_BIN:-build/quillow-server}
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
if [ -z "$pgbin" ]; then
  echo "server.sh: PostgreSQL is not installed (Debian: apt-get install postgresql)" >&2
  exit 1
fi
# PostgreSQL refuses to run as root; as root the cluster belongs to the postgres user.
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
pgdata=$dir/pg
socket=$dir/socket

stop() {
  if [ -f "$dir/server.pid" ]; then
    kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    rm -f "$dir/server.pid" "$dir/url"
  fi
  if [ -f "$pgdata/postmaster.pid" ]; then as_pg "$pgbin/pg_ctl" -D "$pgdata" -m fast -w stop >/dev/null; fi
}

if [ "$action" = stop ]; then stop; echo "server.sh: stopped (data kept in $dir)"; exit 0; fi
if [ "$action" != start ]; then echo "server.sh: unknown action '$action' (start or stop)" >&2; exit 2; fi
if [ ! -x "$server" ]; then echo "server.sh: $server is not built (cmake --build build --target quillow-server)" >&2; exit 1; fi

mkdir -p "$socket"
if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir" "$socket"; chmod 755 "$dir"; fi
if [ ! -f "$pgdata/PG_VERSION" ]; then
  as_pg "$pgbin/initdb" -D "$pgdata" -U quillow -A trust --no-instructions >"$dir/initdb.log"
fi
if ! as_pg "$pgbin/pg_ctl" -D "$pgdata" status >/dev/null 2>&1; then
  as_pg "$pgbin/pg_ctl" -D "$pgdata" -w -l "$dir/postgres.log" \
    -o "-c listen_addresses='' -c unix_socket_directories='$socket'" start >/dev/null
fi
if [ "$fresh" -eq 1 ]; then
  # The server holds connections to the database it is about to lose.
  if [ -f "$dir/server.pid" ]; then kill "$(cat "$dir/server.pid")" 2>/dev/null || true; rm -f "$dir/server.pid" "$dir/url"; fi
  as_pg "$pgbin/dropdb" -h "$socket" -U quillow --if-exists --force quillow
fi
as_pg "$pgbin/psql" -h "$socket" -U quillow -d postgres -qtAc \
  "SELECT 1 FROM pg_database WHERE datname = 'quillow'" | grep -q 1 ||
  as_pg "$pgbin/createdb" -h "$socket" -U quillow quillow
export QUILLOW_SERVER_DB="host=$socket user=quillow dbname=quillow"
if [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
  cat "$dir/url"; exit 0
fi
rm -f "$dir/url"
nohup "$server" serve --port "$port" --url-file "$dir/url" >"$dir/server.log" 2>&1 &
echo $! >"$dir/server.pid"
for _ in $(seq 100); do [ -f "$dir/url" ] && break; sleep 0.1; done
if [ ! -f "$dir/url" ]; then
  echo "server.sh: quillow-server did not start; its log ($dir/server.log):" >&2
  cat "$dir/server.log" >&2
  exit 1
fi
echo "QUILLOW_SERVER_DB=\"$QUILLOW_SERVER_DB\"  # for quillow-server config/report" >&2
cat "$dir/url"
