#!/usr/bin/env bash
# Writes the release bundles, their debug information and their checksums:
#   make-dist.sh --version V --output DIR --install-text FILE
#                [--module Veltane.so --editor veltane-editor --host veltane-host
#                 --man-page veltane-host.1 [--objcopy OBJCOPY] [--lv2 Veltane.lv2]]
#                [--win32 Veltane-x86.dll --win64 Veltane-x64.dll
#                 [--win32-objcopy OBJCOPY] [--win64-objcopy OBJCOPY]]
# The Linux inputs give DIR/Veltane-V-linux-x86_64.tar.gz (the module, the
# host and its manual page, the install text) and
# DIR/Veltane-V-linux-x86_64-debug.tar.gz (the module's, the host's and the
# editor program's debug information); the Windows ones give
# DIR/Veltane-V-windows.zip (both DLLs and the install text) and
# DIR/Veltane-V-windows-debug.zip. DIR/Veltane-V-SHA256SUMS lists them all.
#
# Every binary in a bundle is stripped and names its debug file (a GNU debug
# link, with the same build ID on Linux); the debug archives unpack into the
# same folder as the bundles, where debuggers find the files beside the
# binaries. The editor program's debug file is for the stripped copy the
# module carries, which keeps the program's build ID. The archives hold
# fixed owners and times, so that the same inputs give the same bytes.
set -euo pipefail

usage() {
  sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

version="" out="" install=""
module="" editor="" host="" manpage="" objcopy=objcopy lv2=""
win32="" win64="" win32_objcopy=i686-w64-mingw32-objcopy win64_objcopy=x86_64-w64-mingw32-objcopy
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case $1 in
    --version) version=$2 ;;
    --output) out=$2 ;;
    --install-text) install=$2 ;;
    --module) module=$2 ;;
    --editor) editor=$2 ;;
    --host) host=$2 ;;
    --man-page) manpage=$2 ;;
    --objcopy) objcopy=$2 ;;
    --lv2) lv2=$2 ;;
    --win32) win32=$2 ;;
    --win64) win64=$2 ;;
    --win32-objcopy) win32_objcopy=$2 ;;
    --win64-objcopy) win64_objcopy=$2 ;;
    *) usage ;;
  esac
  shift 2
done
[ -n "$version" ] && [ -n "$out" ] && [ -n "$install" ] || usage
linux=0 windows=0
[ -n "$module$editor$host$manpage" ] && linux=1
[ -n "$win32$win64" ] && windows=1
[ $((linux + windows)) -gt 0 ] || usage

need_file() {
  [ -f "$1" ] && [ -s "$1" ] || { echo "make-dist: $2 '$1' is missing or empty" >&2; exit 1; }
}
need_tool() {
  command -v "$1" >/dev/null || { echo "make-dist: $1 is not found" >&2; exit 1; }
}
need_file "$install" "the install text"
if [ "$linux" = 1 ]; then
  need_file "$module" "the module"
  need_file "$editor" "the editor program"
  need_file "$host" "the host"
  need_file "$manpage" "the manual page"
  need_tool "$objcopy"
  if [ -n "$lv2" ]; then
    for f in veltane_lv2.so manifest.ttl veltane.ttl; do need_file "$lv2/$f" "the LV2 bundle's"; done
  fi
fi
if [ "$windows" = 1 ]; then
  need_file "$win32" "the 32-bit DLL"
  need_file "$win64" "the 64-bit DLL"
  need_tool "$win32_objcopy"
  need_tool "$win64_objcopy"
fi

# objcopy stamps a PE file it writes with the time, unless this says which;
# the archives' times are 0 as well.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
base=Veltane-$version

# split OBJCOPY INPUT BUNDLE-DIR DEBUG-DIR NAME STRIP...: BUNDLE-DIR/NAME
# stripped as the options say, naming DEBUG-DIR/NAME.debug, which holds the
# debug information and the symbols.
split() {
  local tool=$1 input=$2 bundle=$3 debug=$4 name=$5
  shift 5
  "$tool" --only-keep-debug "$input" "$debug/$name.debug"
  # The link is made from the debug file's name and checksum, from its folder.
  (cd "$debug" && "$tool" "$@" --add-gnu-debuglink="$name.debug" "$input" "$bundle/$name")
}
# An ELF file keeps the dynamic symbols it is loaded by; a DLL's exports are
# a table of their own, so its symbol table goes whole.
elf_strip=(--strip-debug --strip-unneeded)
pe_strip=(--strip-all)

# pack_tar DIR ARCHIVE, pack_zip DIR ARCHIVE: DIR/$base, with fixed owners and times.
pack_tar() {
  find "$1/$base" -exec touch -d @0 {} +
  tar -C "$1" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf - "$base" | gzip -9n >"$out/$2"
}
pack_zip() {
  touch -d @0 "$1/$base" "$1/$base"/*
  (cd "$1" && TZ=UTC zip -qX -r "$out/$2" "$base")
}

archives=()
if [ "$linux" = 1 ]; then
  module=$(realpath "$module") editor=$(realpath "$editor") host=$(realpath "$host")
  files="$stage/linux/$base" debug="$stage/linux-debug/$base"
  mkdir -p "$files" "$debug"
  split "$objcopy" "$module" "$files" "$debug" Veltane.so "${elf_strip[@]}"
  split "$objcopy" "$host" "$files" "$debug" veltane-host "${elf_strip[@]}"
  "$objcopy" --only-keep-debug "$editor" "$debug/veltane-editor.debug"
  cp "$manpage" "$files/veltane-host.1"
  cp "$install" "$files/INSTALL.txt"
  if [ -n "$lv2" ]; then
    # The bundle as a folder of its own, its binary's debug file in the same
    # folder of the debug archive.
    mkdir -p "$files/Veltane.lv2" "$debug/Veltane.lv2"
    split "$objcopy" "$(realpath "$lv2/veltane_lv2.so")" "$files/Veltane.lv2" "$debug/Veltane.lv2" veltane_lv2.so \
      "${elf_strip[@]}"
    cp "$lv2/manifest.ttl" "$lv2/veltane.ttl" "$files/Veltane.lv2/"
  fi
  find "$files" "$debug" -type d -exec chmod 755 {} +
  find "$files" "$debug" -type f -exec chmod 644 {} +
  chmod 755 "$files/Veltane.so" "$files/veltane-host"
  [ -z "$lv2" ] || chmod 755 "$files/Veltane.lv2/veltane_lv2.so"
  rm -f "$out/$base-linux-x86_64.tar.gz" "$out/$base-linux-x86_64-debug.tar.gz"
  pack_tar "$stage/linux" "$base-linux-x86_64.tar.gz"
  pack_tar "$stage/linux-debug" "$base-linux-x86_64-debug.tar.gz"
  archives+=("$base-linux-x86_64.tar.gz" "$base-linux-x86_64-debug.tar.gz")
fi
if [ "$windows" = 1 ]; then
  win32=$(realpath "$win32") win64=$(realpath "$win64")
  files="$stage/windows/$base" debug="$stage/windows-debug/$base"
  mkdir -p "$files" "$debug"
  split "$win32_objcopy" "$win32" "$files" "$debug" Veltane-x86.dll "${pe_strip[@]}"
  split "$win64_objcopy" "$win64" "$files" "$debug" Veltane-x64.dll "${pe_strip[@]}"
  sed 's/$/\r/' "$install" >"$files/INSTALL.txt"
  chmod 644 "$files"/* "$debug"/*
  rm -f "$out/$base-windows.zip" "$out/$base-windows-debug.zip"
  pack_zip "$stage/windows" "$base-windows.zip"
  pack_zip "$stage/windows-debug" "$base-windows-debug.zip"
  archives+=("$base-windows.zip" "$base-windows-debug.zip")
fi
(cd "$out" && sha256sum "${archives[@]}" >"$base-SHA256SUMS")
echo "wrote into $out: ${archives[*]} $base-SHA256SUMS"
