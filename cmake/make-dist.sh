#!/usr/bin/env bash
# Writes the release bundles and their checksums:
#   make-dist.sh VERSION OUTPUT-DIR INSTALL-TEXT Veltane.so Veltane-x86.dll Veltane-x64.dll
# giving OUTPUT-DIR/Veltane-VERSION-linux-x86_64.tar.gz (the Linux module and
# the install text), OUTPUT-DIR/Veltane-VERSION-windows.zip (both DLLs and the
# install text) and OUTPUT-DIR/Veltane-VERSION-SHA256SUMS. The archives hold
# fixed owners and times, so that the same inputs give the same bytes.
set -euo pipefail
version=$1 out=$2 install=$3 linux=$4 win32=$5 win64=$6
for f in "$install" "$linux" "$win32" "$win64"; do
  [ -f "$f" ] || { echo "make-dist: $f is missing" >&2; exit 1; }
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
base=Veltane-$version

mkdir -p "$stage/linux/$base" "$stage/windows/$base"
cp "$linux" "$stage/linux/$base/Veltane.so"
cp "$install" "$stage/linux/$base/INSTALL.txt"
cp "$win32" "$stage/windows/$base/Veltane-x86.dll"
cp "$win64" "$stage/windows/$base/Veltane-x64.dll"
sed 's/$/\r/' "$install" >"$stage/windows/$base/INSTALL.txt"
touch -d @0 "$stage"/*/"$base" "$stage"/*/"$base"/*

rm -f "$out/$base-linux-x86_64.tar.gz" "$out/$base-windows.zip"
tar -C "$stage/linux" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf - "$base" |
  gzip -9n >"$out/$base-linux-x86_64.tar.gz"
(cd "$stage/windows" && TZ=UTC zip -qX -r "$out/$base-windows.zip" "$base")
(cd "$out" && sha256sum "$base-linux-x86_64.tar.gz" "$base-windows.zip" >"$base-SHA256SUMS")
echo "wrote $out/$base-linux-x86_64.tar.gz, $out/$base-windows.zip and $out/$base-SHA256SUMS"
