#!/bin/sh
# The LV2 bundle in Ardour's headless Lua session tool, playing MIDI: the
# region pedal-repeat.mid on a MIDI track, bounced through a fresh instance
# of the plug-in (its own defaults), must hold the same notes, pitch, start
# and end, as `veltane-host render --plugin-defaults` with the VST module
# writes for that file.
#   ardour-render.sh ARDOUR_LUA VELTANE_HOST VST_MODULE LV2_BUNDLE
# pedal-repeat.mid, 480 ticks a quarter note: pedal down at 0 and up at 1440;
# C4 0-240 and E4 240-840 let go under it; D4 struck under it twice, 480-540
# and 720-780; after it, G4 1680-1920 and again 2160-2400.
# Exits 77 (skipped) when ardour7-lua is not installed.
set -eu
ardour_lua=$1 host=$2 module=$3 bundle=$4
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v "$ardour_lua" >/dev/null 2>&1; then
  echo "$ardour_lua is not installed"
  exit 77
fi
work=$(mktemp -d /tmp/veltane-ardour-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/lv2"
ln -s "$bundle" "$work/lv2/Veltane.lv2"

"$host" render --quiet --plugin-defaults --module "$module" "$here/pedal-repeat.mid" -o "$work/vst.mid"
VELTANE_SESSION_DIR="$work/session" VELTANE_LV2_URI=https://veltane.example/lv2/veltane \
  VELTANE_INPUT="$here/pedal-repeat.mid" VELTANE_EXPECTED="$work/vst.mid" LV2_PATH="$work/lv2" \
  HOME="$work" timeout 120 "$ardour_lua" "$here/ardour-render.lua" >"$work/ardour.out" 2>&1 || {
  cat "$work/ardour.out"
  echo "ardour7-lua failed"
  exit 1
}
# Each line: pitch, start and end in quarter notes.
grep '^ardour	' "$work/ardour.out" | cut -f2 >"$work/ardour.notes"
grep '^vst	' "$work/ardour.out" | cut -f2 >"$work/vst.notes"
if [ ! -s "$work/vst.notes" ] || ! diff -u "$work/vst.notes" "$work/ardour.notes"; then
  cat "$work/ardour.out"
  echo "the notes bounced through the plug-in in Ardour differ from the VST module's render (- VST, + Ardour)"
  exit 1
fi
echo "Ardour's bounce through the plug-in holds the VST module's $(wc -l <"$work/vst.notes") notes"
