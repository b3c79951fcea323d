#!/usr/bin/env bash
# Runs a Windows program under Wine the way the tests need it:
#   wine-run.sh PROGRAM.exe [ARGUMENTS...]
#   wine-run.sh SCRIPT.sh [ARGUMENTS...]   (a script making Wine calls of its
#                                           own, each with a time limit, in the
#                                           same prefix)
# in a fresh prefix in a temporary folder, without Wine's own messages, with
# the crash dialog off (a crash would otherwise wait for a click), with a
# time limit on every Wine call, and with "Verdana" standing for the face the
# Linux build falls back to. The prefix and its wineserver go at the end.
# The program's exit status is this script's.
set -u
limit=${VELTANE_WINE_TIMEOUT:-600}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/veltane-wine.XXXXXX")
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
cleanup() {
  timeout 60 wineserver -k >/dev/null 2>&1
  timeout 60 wineserver -w >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT

wine_call() { timeout -k 10 "$1" wine "${@:2}"; }

wine_call 300 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
wine_call 60 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wine_call 60 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v Verdana /t REG_SZ /d "${VELTANE_VERDANA_STAND_IN:-Veranda}" /f >/dev/null 2>&1
timeout 60 wineserver -w >/dev/null 2>&1

if [[ $1 == *.sh ]]; then
  timeout -k 10 "$limit" bash "$@"
else
  wine_call "$limit" "$@"
fi
status=$?
exit $status
