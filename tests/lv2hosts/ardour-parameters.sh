#!/bin/sh
# The LV2 bundle in Ardour's headless Lua session tool: loaded by its URI onto
# a MIDI track of a Dummy-backend session, its fifteen control inputs must
# show the names of the VST module's parameters (veltane-host --list-params)
# and their values, plain (lower + normalised * range), and take a new value.
#   ardour-parameters.sh ARDOUR_LUA VELTANE_HOST VST_MODULE LV2_BUNDLE
# Exits 77 (skipped) when ardour7-lua is not installed.
set -eu
ardour_lua=$1 host=$2 module=$3 bundle=$4
if ! command -v "$ardour_lua" >/dev/null 2>&1; then
  echo "$ardour_lua is not installed"
  exit 77
fi
work=$(mktemp -d /tmp/veltane-ardour-XXXXXX)
trap 'rm -rf "$work"' EXIT
# A folder of the test's own that holds only the bundle.
mkdir "$work/lv2"
ln -s "$bundle" "$work/lv2/Veltane.lv2"

VELTANE_SESSION_DIR="$work/session" VELTANE_LV2_URI=https://veltane.example/lv2/veltane LV2_PATH="$work/lv2" \
  HOME="$work" timeout 300 "$ardour_lua" "$(dirname "$0")/ardour-parameters.lua" >"$work/ardour.out" 2>&1 || {
  cat "$work/ardour.out"
  echo "ardour7-lua failed"
  exit 1
}
grep '^param	' "$work/ardour.out" | cut -f2- >"$work/ardour.params"
"$host" --module "$module" --list-params >"$work/vst.params"

# The VST module's table: name in columns 8-37, its normalised value after.
awk -v FS='\t' 'NR == FNR { name[NR] = $1; lower[NR] = $2; upper[NR] = $3; value[NR] = $4; n = NR; next }
  FNR > 1 {
    i = FNR - 1; want = substr($0, 8, 31); sub(/ +$/, "", want)
    split(substr($0, 39), rest, " ")
    plain = lower[i] + rest[1] * (upper[i] - lower[i])
    if (name[i] != want) { printf "parameter %d: Ardour shows \"%s\", the VST module \"%s\"\n", i - 1, name[i], want; bad = 1 }
    else if (value[i] - plain > 0.001 || plain - value[i] > 0.001) {
      printf "%s: Ardour shows %s, the VST module %g\n", want, value[i], plain; bad = 1 }
    seen = i
  }
  END {
    if (n != 15 || seen != 15) { printf "Ardour shows %d control inputs, the VST module %d parameters\n", n, seen; bad = 1 }
    exit bad }' "$work/ardour.params" FS=' ' "$work/vst.params" || {
  cat "$work/ardour.out"
  exit 1
}
if ! grep -qx 'set	12' "$work/ardour.out"; then
  cat "$work/ardour.out"
  echo "Voice Buffer set to 12 in Ardour did not read back as 12"
  exit 1
fi
echo "Ardour shows the fifteen parameters as the VST module has them"
