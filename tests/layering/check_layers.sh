#!/bin/bash
# Keeps the dependencies one way: each folder includes only its own headers
# and those of the folders below it, and the plug-in core compiles with
# nothing but itself and the VST interface layer in sight. The list below is
# the whole rule: there are no exceptions.
#
# Usage: check_layers.sh SOURCE_DIR [C++ compiler]
# Prints every include that breaks the layering and exits non-zero if any does.
set -u
src=${1:?source directory}
cxx=${2:-c++}
cd "$src" || exit 2

# What of the core an editor's panel may see: the model it reads the plug-in
# through and plain data, never the engine's class.
core_for_panels="core/EditorModel.h core/EditorNotices.h core/PublishedNotes.h core/Parameters.h"
core_for_panels+=" core/PresetRecord.h core/EditorSizes.h core/LearnIndicator.h core/PluginIdentity.h core/RoundNearest.h"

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
  # The editor in three rooms, by the process each runs in: the link is the
  # module's side of the editor process, without the toolkit; the panel is
  # the toolkit's, without sockets; the program is the editor process itself.
  [editor/link]="editor/link core vst"
  [editor/panel]="editor/panel $core_for_panels vst controls vector Data"
  [editor/program]="editor/program editor/panel editor/link $core_for_panels vst"
  # The module on top: the plug-in, its editor and its entry put together.
  [module]="module core vst editor/link editor/panel"
  # The bundled host, in folders by role, each on those below it; all of them
  # speak MIDI with the core's constants, and the settings read the core's
  # table of parameters.
  [host/plugin]="host/plugin core vst lv2/PluginUris.h"
  [host/setup]="host/setup host/plugin core/Parameters.h core/PresetRecord.h core/RoundNearest.h vst"
  [host/blocks]="host/blocks host/setup host/plugin core/MidiEvent.h vst"
  [host/render]="host/render host/setup host/plugin midi core/MidiEvent.h core/PluginIdentity.h vst"
  [host/window]="host/window host/blocks host/setup host/plugin vst"
  [host/live]="host/live host/window host/blocks host/setup host/plugin core/MidiEvent.h vst"
  [host/cli]="host/cli host/live host/window host/render host/blocks host/setup host/plugin vst"
  [bench]="bench core module editor/panel host midi vst lv2/PluginUris.h"
  # The LV2 bundle: an adapter over the core, beside the VST module.
  [lv2]="lv2 core vst"
  # Its UI: the module's editor, through the editor link, over the adapter.
  [lv2ui]="lv2ui lv2 core vst editor/link"
)
# Folders that never see the window toolkit or the window system, with
# everything below them.
toolkit_free="vst Data midi core module editor/link host bench lv2 lv2ui"
# Folders that never see the LV2 headers or lilv: the plug-in's side of the
# format is the LV2 adapter's business (hosting LV2 plug-ins is the bundled
# host's and the benchmark's).
lv2_free="vst Data midi core module editor controls vector"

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

for folder in "${!allowed[@]}"; do
  [[ -d $folder ]] || continue
  while IFS= read -r file; do
    while IFS=: read -r line target; do
      [[ $target == */* ]] || continue
      may_include "$folder" "$target" && continue
      fail "$file:$line: includes \"$target\"; $folder/ may include only: ${allowed[$folder]}"
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]+)".*/\1:\2/')
    if [[ " $toolkit_free " == *" ${folder%%/*} "* || " $toolkit_free " == *" $folder "* ]]; then
      while IFS=: read -r line text; do
        fail "$file:$line: $text; $folder/ sees no window toolkit"
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(wx|gtk|gdk)/' "$file")
    fi
    if [[ " $lv2_free " == *" ${folder%%/*} "* ]]; then
      while IFS=: read -r line text; do
        fail "$file:$line: $text; $folder/ sees no LV2 headers"
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(lv2|lilv|serd|sord)/' "$file")
    fi
    # The window system is platform code, kept in files of its own.
    if [[ $file != *_x11.* && $file != *_gtk.* ]]; then
      while IFS=: read -r line text; do
        fail "$file:$line: $text; only *_x11 and *_gtk files include the window system"
      done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<X11/' "$file")
    fi
  done < <(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

# The editor's sources live in its rooms, where the lists above see them.
while IFS= read -r file; do
  fail "$file: lies outside the editor's rooms (link, panel, program)"
done < <(find editor -maxdepth 1 -type f | sort)

# The host's sources live in its role folders, where the lists above see them.
while IFS= read -r file; do
  fail "$file: lies outside host's role folders"
done < <(find host -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

# The core, copied alone with the interface layer, must compile as it is.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r core vst "$scratch"/
for file in core/*.cpp; do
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
