#!/usr/bin/env bash
# ondisplay.sh <command> [args...]: runs the command on a virtual X display of its own and
# ends the display after it. The server picks a free display number itself (-displayfd),
# so walks started at the same moment never race for one, as xvfb-run -a's pick does.
# -noreset: a server that resets when its last client leaves refuses whoever connects
# meanwhile, as a program started between two steps of a walk.
set -euo pipefail
dir=$(mktemp -d "${TMPDIR:-/tmp}/vx-display.XXXXXX")
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

export XAUTHORITY="$dir/Xauthority"
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server reads its cookies when it starts, whatever display an entry names; the
# clients' entry follows once the number is known.
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
mkfifo "$dir/number"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -noreset -nolisten tcp -auth "$XAUTHORITY" \
  3>"$dir/number" >"$dir/server.log" 2>&1 &
server=$!
number=
if ! read -r -t 60 number <"$dir/number" || [ -z "$number" ]; then
  echo "ondisplay: the virtual display did not start" >&2
  cat "$dir/server.log" >&2 || true
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=":$number"
status=0
"$@" || status=$?
exit "$status"
