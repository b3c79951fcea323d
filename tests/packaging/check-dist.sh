#!/usr/bin/env bash
# Makes the release bundles twice and checks them: the same bytes both times,
# the checksums, the archives' contents, owners and times, every binary
# stripped and linked to a debug file that matches it, and the stripped
# programs still working.
#   check-dist.sh linux MAKE-DIST INSTALL-TEXT MODULE EDITOR EDITOR-IMAGE HOST MAN-PAGE OBJCOPY READELF LV2-BUNDLE
#   check-dist.sh windows MAKE-DIST INSTALL-TEXT WIN32-DLL WIN64-DLL WIN32-OBJCOPY WIN64-OBJCOPY PE-CHECK
# EDITOR-IMAGE is the stripped editor program the module carries; LV2-BUNDLE
# the build's Veltane.lv2 folder, or "none" where it is not built; PE-CHECK
# the check of a DLL's export and import tables, given the DLL. The Windows
# case is skipped (status 77) when the Windows builds or their tools are
# missing.
set -euo pipefail
kind=$1 make_dist=$2 install=$3
shift 3
version=0.0-test
base=Veltane-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# debug_link OBJCOPY BINARY: the debug link's bytes into $work/link.
debug_link() {
  rm -f "$work/link"
  "$1" --dump-section .gnu_debuglink="$work/link" "$2" "$work/discard" 2>/dev/null && [ -s "$work/link" ]
}
# links_to OBJCOPY BINARY DEBUG-FILE: the link names DEBUG-FILE and holds its
# CRC-32 (as gzip's trailer does, little-endian).
links_to() {
  debug_link "$1" "$2" || return 1
  local name
  name=$(basename "$3")
  [ "$(head -c ${#name} "$work/link")" = "$name" ] &&
    [ "$(tail -c 4 "$work/link" | od -An -tx1)" = "$(gzip -c <"$3" | tail -c 8 | head -c 4 | od -An -tx1)" ]
}
# make_twice ARGS...: the bundles into out1 and out2, which must be equal.
make_twice() {
  "$make_dist" --version "$version" --install-text "$install" --output "$work/out1" "$@" >/dev/null
  "$make_dist" --version "$version" --install-text "$install" --output "$work/out2" "$@" >/dev/null
  for f in "$work/out1"/*; do
    cmp -s "$f" "$work/out2/$(basename "$f")" || fail "$(basename "$f") differs between two runs"
  done
}
# archives NAME...: the SHA-256 file lists exactly these, and they match it.
archives() {
  (cd "$work/out1" && sha256sum --quiet -c "$base-SHA256SUMS") || fail "the checksums do not match"
  [ "$(awk '{print $2}' "$work/out1/$base-SHA256SUMS" | tr '\n' ' ')" = "$* " ] ||
    fail "the checksums list $(awk '{print $2}' "$work/out1/$base-SHA256SUMS" | tr '\n' ' ')"
  [ "$(ls "$work/out1" | LC_ALL=C sort | tr '\n' ' ')" = "$(printf '%s\n' "$@" "$base-SHA256SUMS" | LC_ALL=C sort | tr '\n' ' ')" ] ||
    fail "the output holds $(ls "$work/out1" | tr '\n' ' ')"
}

linux() {
  local module=$1 editor=$2 image=$3 host=$4 manpage=$5 objcopy=$6 readelf=$7 lv2=$8
  local lv2_options=() lv2_files="" lv2_debug="" binaries="Veltane.so veltane-host"
  if [ "$lv2" != none ]; then
    lv2_options=(--lv2 "$lv2")
    lv2_files="$base/Veltane.lv2/ $base/Veltane.lv2/manifest.ttl $base/Veltane.lv2/veltane.ttl $base/Veltane.lv2/veltane_lv2.so "
    lv2_debug="$base/Veltane.lv2/ $base/Veltane.lv2/veltane_lv2.so.debug "
    binaries+=" Veltane.lv2/veltane_lv2.so"
  fi
  make_twice --module "$module" --editor "$editor" --host "$host" --man-page "$manpage" --objcopy "$objcopy" \
    "${lv2_options[@]}"
  local bundle=$base-linux-x86_64.tar.gz debug=$base-linux-x86_64-debug.tar.gz
  archives "$bundle" "$debug"

  # Contents, fixed owners and times.
  [ "$(tar -tzf "$work/out1/$bundle" | tr '\n' ' ')" = \
    "$base/ $base/INSTALL.txt ${lv2_files}$base/Veltane.so $base/veltane-host $base/veltane-host.1 " ] ||
    fail "$bundle holds $(tar -tzf "$work/out1/$bundle" | tr '\n' ' ')"
  [ "$(tar -tzf "$work/out1/$debug" | tr '\n' ' ')" = \
    "$base/ ${lv2_debug}$base/Veltane.so.debug $base/veltane-editor.debug $base/veltane-host.debug " ] ||
    fail "$debug holds $(tar -tzf "$work/out1/$debug" | tr '\n' ' ')"
  if TZ=UTC tar --numeric-owner -tvzf "$work/out1/$bundle" | awk '$2 != "0/0" || $4 != "1970-01-01" || $5 != "00:00" {bad=1} END {exit !bad}'; then
    fail "$bundle has other owners or times: $(tar --numeric-owner -tvzf "$work/out1/$bundle")"
  fi

  # Both unpack into the same folder, the debug files beside the binaries.
  local unpacked=$work/unpacked
  mkdir "$unpacked"
  tar -C "$unpacked" -xzf "$work/out1/$bundle"
  tar -C "$unpacked" -xzf "$work/out1/$debug"
  local dir=$unpacked/$base
  cmp -s "$dir/veltane-host.1" "$manpage" || fail "the manual page differs"
  cmp -s "$dir/INSTALL.txt" "$install" || fail "the install text differs"

  # The section headers (readelf complains of a debug file's missing
  # interpreter, which it keeps no contents of).
  sections() { "$readelf" -SW "$1" 2>/dev/null || true; }
  local name input id
  for name in $binaries; do
    case $name in
      Veltane.so) input=$module ;;
      veltane-host) input=$host ;;
      *) input=$lv2/$(basename "$name") ;;
    esac
    ! sections "$dir/$name" | grep -qE '\.debug_|\.symtab' || fail "$name is not stripped"
    links_to "$objcopy" "$dir/$name" "$dir/$name.debug" || fail "$name does not link to $name.debug by name and checksum"
    id=$("$readelf" -nW "$dir/$name" | sed -n 's/.*Build ID: //p')
    [ -n "$id" ] || fail "$name has no build ID"
    [ "$("$readelf" -nW "$dir/$name.debug" | sed -n 's/.*Build ID: //p')" = "$id" ] || fail "$name.debug has another build ID"
    if sections "$input" | grep -q '\.debug_info'; then
      sections "$dir/$name.debug" | grep -q '\.debug_info' || fail "$name.debug holds no debug information"
    fi
  done
  id=$("$readelf" -nW "$image" | sed -n 's/.*Build ID: //p')
  [ -n "$id" ] && [ "$("$readelf" -nW "$dir/veltane-editor.debug" | sed -n 's/.*Build ID: //p')" = "$id" ] ||
    fail "veltane-editor.debug does not match the editor program the module carries"

  # The LV2 bundle: its Turtle as built, its binary still exporting its entry.
  if [ "$lv2" != none ]; then
    local ttl
    for ttl in manifest.ttl veltane.ttl; do
      cmp -s "$dir/Veltane.lv2/$ttl" "$lv2/$ttl" || fail "Veltane.lv2/$ttl differs from the build's"
    done
    "$readelf" --dyn-syms -W "$dir/Veltane.lv2/veltane_lv2.so" | grep -qw lv2_descriptor ||
      fail "the stripped LV2 binary does not export lv2_descriptor"
  fi

  # The stripped host, run from elsewhere, finds the stripped module beside
  # it, lists its parameters and runs the demonstration.
  cd "$work"
  "$dir/veltane-host" --list-params >"$work/params" 2>&1 || fail "--list-params: $(cat "$work/params")"
  grep -q "Sostenuto CC" "$work/params" || fail "the module's parameters are not listed: $(cat "$work/params")"
  "$dir/veltane-host" >"$work/demo" 2>&1 || fail "the demonstration: $(cat "$work/demo")"
  echo "checked $bundle and $debug"
}

windows() {
  local win32=$1 win64=$2 objcopy32=$3 objcopy64=$4 pe_check=$5
  for f in "$win32" "$win64"; do
    [ -f "$f" ] || { echo "skipped: $f is not built"; exit 77; }
  done
  for tool in "$objcopy32" "$objcopy64"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  make_twice --win32 "$win32" --win64 "$win64" --win32-objcopy "$objcopy32" --win64-objcopy "$objcopy64"
  local bundle=$base-windows.zip debug=$base-windows-debug.zip
  archives "$bundle" "$debug"
  local unpacked=$work/unpacked
  mkdir "$unpacked"
  (cd "$unpacked" && unzip -q "$work/out1/$bundle" && unzip -q "$work/out1/$debug")
  [ "$(cd "$unpacked" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = \
    "./$base/INSTALL.txt ./$base/Veltane-x64.dll ./$base/Veltane-x64.dll.debug ./$base/Veltane-x86.dll ./$base/Veltane-x86.dll.debug " ] ||
    fail "the Windows archives hold $(cd "$unpacked" && find . -type f | tr '\n' ' ')"
  local dir=$unpacked/$base name objcopy
  for name in Veltane-x86.dll Veltane-x64.dll; do
    [ "$name" = Veltane-x86.dll ] && objcopy=$objcopy32 || objcopy=$objcopy64
    local objdump=${objcopy%objcopy}objdump
    ! "$objdump" -h "$dir/$name" | grep -qE '\.debug_' || fail "$name is not stripped"
    "$objdump" -t "$dir/$name" | grep -q 'no symbols' || fail "$name keeps its symbol table"
    links_to "$objcopy" "$dir/$name" "$dir/$name.debug" || fail "$name does not link to $name.debug by name and checksum"
    "$pe_check" "$objdump" "$dir/$name" >/dev/null || fail "$name's export or import tables changed"
  done
  echo "checked $bundle and $debug"
}

case $kind in
  linux) linux "$@" ;;
  windows) windows "$@" ;;
  *) fail "unknown kind $kind" ;;
esac
