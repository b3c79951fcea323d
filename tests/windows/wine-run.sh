#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tests need it:
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
#   wine-run.sh SCRIPT.sh [ARGUMENTS...]   (a script making Wine calls of its
#                                           own, each with a time limit, in the
#                                           same prefix)
# in a fresh prefix in a temporary folder (a copy of one kept in the user's
# cache), without Wine's own messages, with
# the crash dialog off (a crash would otherwise wait for a click), with a
# time limit on every Wine call, and with "Verdana" standing for the face the
# Linux build falls back to. The prefix and its wineserver go at the end.
# The program's exit status is this script's.
set -u
limit=${VELTANE_WINE_TIMEOUT:-600}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

wine_call() { timeout -k 10 "$1" wine "${@:2}"; }

# Prepares a prefix as the tests need it.
prepare_prefix() {  # prepare_prefix FOLDER
  export WINEPREFIX=$1
  wine_call 300 wineboot -i >/dev/null 2>&1 || return 1
  wine_call 60 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine_call 60 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
    /v Verdana /t REG_SZ /d "${VELTANE_VERDANA_STAND_IN:-Veranda}" /f >/dev/null 2>&1
  # No window manager runs on the tests' X servers: with Wine managing its
  # top-level windows anyway, every one destroyed waits two seconds for a
  # window manager's answer that never comes.
  wine_call 60 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
}

# A prefix takes Wine a quarter of a minute to make, so one is made once per
# Wine version and settings (this script, the stand-in face), kept in the
# user's cache, and copied for each run.
cache=${VELTANE_CACHE:-$HOME/.cache/veltane}
key=$( (wine --version; cat "$0"; echo "${VELTANE_VERDANA_STAND_IN:-}") | sha1sum | cut -c1-10)
template=$cache/wine-prefix-$key
mkdir -p "$cache"
(
  flock 9
  if [ ! -e "$template/.complete" ]; then
    rm -rf "$cache"/wine-prefix-*/
    mkdir -p "$template"
    prepare_prefix "$template" || exit 1
    timeout 60 wineserver -k >/dev/null 2>&1
    timeout 60 wineserver -w >/dev/null 2>&1
    touch "$template/.complete"
  fi
) 9>"$cache/wine-prefix.lock" || { echo "wineboot failed" >&2; exit 1; }

prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltane-wine.XXXXXX")
export WINEPREFIX=$prefix
cleanup() {
  timeout 60 wineserver -k >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT
cp -a "$template/." "$prefix/"
rm -f "$prefix/.complete"

if [[ $1 == *.sh ]]; then
  timeout -k 10 "$limit" bash "$@"
else
  wine_call "$limit" "$@"
fi
status=$?
exit $status
