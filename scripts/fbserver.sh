#!/usr/bin/env bash
# Starts or stops a Firebird server on 127.0.0.1 (port KX_FB_PORT, default 3050) for the tests of the client/server mode.
#   scripts/fbserver.sh start <folder>   prints the variables the tests read (KX_FB_SERVER...)
#   scripts/fbserver.sh stop <folder>
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
port=${KX_FB_PORT:-3050}

port_open() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

case $cmd in
start)
  mkdir -p "$dir/lock" "$dir/data"
  chown -R firebird:firebird "$dir"
  if ! port_open; then
    # own lock folder: the embedded engine of the tests runs as another user; the port is given
    # on the command line, as the system's firebird.conf names only the default one
    # the shell writes its own PID, then becomes the server: stop kills exactly that process
    rm -f "$dir/server.pid"
    runuser -u firebird -- setsid sh -c 'echo $$ >"$1"; exec env FIREBIRD_LOCK="$2" /usr/sbin/firebird -p "$3"' \
      sh "$dir/server.pid" "$dir/lock" "$port" >"$dir/server.log" 2>&1 </dev/null &
    for _ in $(seq 1 50); do port_open && break; sleep 0.1; done
    port_open || { echo "Firebird server did not start" >&2; exit 1; }
    touch "$dir/started-here"
  fi
  # shellcheck disable=SC1091
  . /etc/firebird/3.0/SYSDBA.password
  echo "export KX_FB_SERVER=127.0.0.1/$port"
  echo "export KX_FB_SERVER_USER=SYSDBA"
  echo "export KX_FB_SERVER_PASSWORD='$ISC_PASSWORD'"
  echo "export KX_FB_SERVER_DIR='$dir/data'"
  ;;
stop)
  if [ -f "$dir/started-here" ]; then
    pid=$(cat "$dir/server.pid" 2>/dev/null || true)
    # only the server this script started, and only while that PID is still that server
    if [[ $pid =~ ^[0-9]+$ ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q '^/usr/sbin/firebird '; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/started-here" "$dir/server.pid"
  fi
  ;;
*) echo "usage: $0 start|stop <folder>" >&2; exit 2 ;;
esac
