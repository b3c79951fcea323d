#!/usr/bin/env bash
# The Windows host's render against the golden files and against the Linux
# host's renders of the real recordings, byte for byte. Run inside
# wine-run.sh:
#   render-golden.sh HOST.exe DATA-DIR [LINUX-HOST]
set -u
host=$1
data=$2
linux_host=${3:-}
out=$(mktemp -d "${TMPDIR:-/tmp}/veltane-render.XXXXXX")
trap 'rm -rf "$out"' EXIT
failed=0

render() {  # render OUTPUT INPUT [SETTINGS...]
  local output=$1 input=$2
  shift 2
  timeout -k 10 300 wine "$host" render "$@" "$input" -o "$output" >"$out/log" 2>&1 || {
    echo "render of $input failed:" >&2
    cat "$out/log" >&2
    return 1
  }
}

# Each case's settings, from the table in the golden files' README: the
# plug-in's defaults and the --set values named there, or the render's own
# defaults where the column says so.
settings_column() {
  grep -m1 "^| $1 |" "$data/render/README.md" | cut -d'|' -f3
}
settings_of() {  # one argument a line
  local column
  column=$(settings_column "$1")
  [[ $column == *"render's defaults"* ]] || echo --plugin-defaults
  grep -o '`[^`]*`' <<<"$column" | tr -d '`' | while IFS= read -r setting; do printf -- '--set\n%s\n' "$setting"; done
}
for input in "$data"/render/*.mid; do
  case "$input" in *.expected.mid) continue ;; esac
  name=$(basename "$input" .mid)
  extra=()
  while IFS= read -r argument; do
    [ -n "$argument" ] && extra+=("$argument")
  done < <(settings_of "$name")
  if render "$out/$name.mid" "$input" "${extra[@]}" && cmp -s "$out/$name.mid" "$data/render/$name.expected.mid"; then
    echo "same: $name"
  else
    echo "DIFFERENT: $name" >&2
    failed=1
  fi
done

if [ -n "$linux_host" ] && [ -x "$linux_host" ]; then
  for input in "$data"/midi/*.mid; do
    name=$(basename "$input" .mid)
    for preset in 1 4; do
      "$linux_host" render --preset "$preset" "$input" -o "$out/$name.$preset.linux.mid" >/dev/null 2>&1 || {
        echo "Linux render of $name failed" >&2
        failed=1
        continue
      }
      if render "$out/$name.$preset.windows.mid" "$input" --preset "$preset" &&
        cmp -s "$out/$name.$preset.linux.mid" "$out/$name.$preset.windows.mid"; then
        echo "same as Linux: $name, preset $preset"
      else
        echo "DIFFERENT from Linux: $name, preset $preset" >&2
        failed=1
      fi
    done
  done
else
  echo "no Linux host given: the recordings are not compared" >&2
fi
exit $failed
