#!/usr/bin/env bash
# The editor's screenshot from the Windows host under Wine beside the Linux
# host's, on the same X server, compared by the Linux build's
# compare_screenshots. Run inside xvfb-run-free.sh and wine-run.sh:
#   editor-screenshot.sh HOST.exe LINUX-BUILD-DIR [KEEP-DIR]
set -u
host=$1
linux=$2
keep=${3:-}
out=$(mktemp -d "${TMPDIR:-/tmp}/veltane-shot.XXXXXX")
trap 'rm -rf "$out"' EXIT
if [ ! -x "$linux/host/veltane-host" ] || [ ! -x "$linux/tests/compare_screenshots" ]; then
  echo "the Linux build in $linux is missing: nothing to compare with" >&2
  exit 1
fi
"$linux/host/veltane-host" --editor --screenshot "$out/linux.png" >/dev/null 2>"$out/linux.log" || {
  cat "$out/linux.log" >&2
  exit 1
}
timeout -k 10 300 wine "$host" --editor --screenshot "$out/windows.png" >/dev/null 2>"$out/windows.log" || {
  cat "$out/windows.log" >&2
  exit 1
}
[ -n "$keep" ] && cp "$out/linux.png" "$out/windows.png" "$keep/"
# The title: 250 x 20 pixels at (75, 24) in the wide arrangement.
"$linux/tests/compare_screenshots" "$out/linux.png" "$out/windows.png" 75 24 250 20
