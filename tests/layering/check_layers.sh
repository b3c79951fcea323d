#!/bin/bash
# Keeps the dependencies one way: each folder includes only its own headers
# and those of the folders below it, and the plug-in core compiles with
# nothing but itself and the VST interface layer in sight.
#
# Usage: check_layers.sh SOURCE_DIR [C++ compiler]
# Prints every include that breaks the layering and exits non-zero if any does.
set -u
src=${1:?source directory}
cxx=${2:-c++}
cd "$src" || exit 2

# Folder: the folders (or single headers) it may include from, its own
# included. A folder allows everything below it: "host" covers
# host/plugin/... and the rest.
declare -A allowed=(
  [vst]="vst"
  [Data]="Data"
  [midi]="midi"
  [core]="core vst"
  [vector]="vector"
  # The controls round as the parameters do, with the core's one rule.
  [controls]="controls core/RoundNearest.h"
  [editor]="editor core vst controls vector Data"
  # The bundled host, in folders by role, each on those below it.
  [host/plugin]="host/plugin core vst"
  [host/setup]="host/setup host/plugin vst"
  [host/blocks]="host/blocks host/setup host/plugin vst"
  [host/render]="host/render host/setup host/plugin midi vst"
  [host/window]="host/window host/blocks host/setup host/plugin vst"
  [host/live]="host/live host/window host/blocks host/setup host/plugin vst"
  [host/cli]="host/cli host/live host/window host/render host/blocks host/setup host/plugin vst"
  [bench]="bench core editor host midi vst"
)
# Folders that never see the window toolkit or the window system, with
# everything below them.
toolkit_free="vst Data midi core host bench"
# The files in core/ that are the module's composition root, and the learn
# thread, which runs on the toolkit's threads and tells the panel: they are
# built into the module, never into the core library.
core_outside="core/OrvoPlugin.cpp core/PluginEntry.cpp core/MidiLearnThread.cpp core/MidiLearnThread.h"

failures=0
# may_include FOLDER TARGET: whether FOLDER's allow-list covers TARGET, as a
# folder above it or as the file itself.
may_include() {
  local entry
  for entry in ${allowed[$1]}; do
    [[ $2 == "$entry"/* || $2 == "$entry" ]] && return 0
  done
  return 1
}

fail() {
  echo "$1"
  failures=$((failures + 1))
}

is_core_outside() {
  local file
  for file in $core_outside; do [[ $1 == "$file" ]] && return 0; done
  return 1
}

for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r file; do
    is_core_outside "$file" && continue
    while IFS=: read -r line target; do
      [[ $target == */* ]] || continue
      may_include "$folder" "$target" && continue
      fail "$file:$line: includes \"$target\"; $folder/ may include only: ${allowed[$folder]}"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
    if [[ " $toolkit_free " == *" ${folder%%/*} "* ]]; then
      while IFS=: read -r line text; do
        fail "$file:$line: $text; $folder/ sees no window toolkit"
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(wx|gtk|gdk)/' "$file")
    fi
    # The window system is platform code, kept in files of its own.
    if [[ $file != *_x11.* && $file != *_gtk.* ]]; then
      while IFS=: read -r line text; do
        fail "$file:$line: $text; only *_x11 and *_gtk files include the window system"
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<X11/' "$file")
    fi
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

# The host's sources live in its role folders, where the lists above see them.
while IFS= read -r file; do
  fail "$file: lies outside host's role folders"
done < <(find host -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# The core, copied alone with the interface layer, must compile as it is.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r core vst "$scratch"/
for file in core/*.cpp; do
  is_core_outside "$file" && continue
  if ! output=$(cd "$scratch" && "$cxx" -std=c++20 -fsyntax-only -I. "$file" 2>&1); then
    fail "$file: does not compile with only core/ and vst/ in sight:"
    echo "$output" | head -5
  fi
done

if ((failures)); then
  echo "$failures layering fault(s)"
  exit 1
fi
echo "layering kept"
