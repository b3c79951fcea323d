#!/bin/sh
# Runs a command against a private virtual X server. The server picks a free
# display number itself (-displayfd), so several of these can start at once.
# Backing store is off so that uncovering a window makes the client repaint.
set -u
work=$(mktemp -d) || exit 1
mkfifo "$work/display" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -bs -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap 'cleanup; exit 130' INT TERM
read -r display <"$work/display"
if [ -z "${display:-}" ]; then
  echo "xvfb-run-free: the X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  cleanup
  exit 1
fi
DISPLAY=":$display" NO_AT_BRIDGE=1 GTK_A11Y=none "$@"
status=$?
cleanup
exit "$status"
