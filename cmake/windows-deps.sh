#!/usr/bin/env bash
# Builds the libraries the Windows modules link statically, for both
# architectures or the one named, from Debian's source packages, into a cache
# outside the clone:
#   cmake/windows-deps.sh [i686|x86_64]
# Each library lands in $VELTANE_CACHE/<name>-<version>-<arch>/ (the toolkit's
# folder also named by its configure options) and is built only once; a folder
# without its .complete mark is built again.
set -euo pipefail

archs=${1:-i686 x86_64}
for arch in $archs; do
  case "$arch" in i686 | x86_64) ;; *) echo "unknown architecture $arch" >&2; exit 2 ;; esac
done
here=$(cd "$(dirname "$0")" && pwd)
cache=${VELTANE_CACHE:-$HOME/.cache/veltane}
sources=$cache/src
jobs=$(nproc)
mkdir -p "$sources"

WX_VERSION=$("$here/wxmsw-prefix.sh" --version)
AGG_VERSION=2.4
ZLIB_VERSION=1.2.13
PNG_VERSION=1.6.39
GTEST_VERSION=$(sed -n 's/^set(GOOGLETEST_VERSION \(.*\))$/\1/p' /usr/src/googletest/CMakeLists.txt)

# The source package's files, downloaded once (needs the deb-src line).
fetch() {  # fetch PACKAGE ORIG-TARBALL-GLOB
  if ! compgen -G "$sources/$2" >/dev/null; then
    (cd "$sources" && apt-get source --download-only -qq "$1" >/dev/null 2>&1)
  fi
  compgen -G "$sources/$2" | head -n1
}

root=$(mktemp -d "${TMPDIR:-/tmp}/veltane-deps.XXXXXX")
trap 'rm -rf "$root"' EXIT

# The compilers go through ccache where it is installed.
launcher=()
command -v ccache >/dev/null && launcher=(ccache)

build_wx() {
  local prefix
  prefix=$("$here/wxmsw-prefix.sh" "$cache" "$arch")
  [ -e "$prefix/.complete" ] && return
  echo "Building wxWidgets $WX_VERSION for $triple"
  # A toolkit built with other options is of no more use.
  rm -rf "$cache"/wxmsw-*-"$arch"
  local tarball
  tarball=$(fetch wxwidgets3.2 "wxwidgets3.2_$WX_VERSION*.orig.tar.*")
  tar xf "$tarball" -C "$work"
  local options
  mapfile -t options < <(grep -v '^#' "$here/wxmsw-options.txt" | tr ' ' '\n' | sed '/^$/d')
  mkdir -p "$work/wx-build"
  (cd "$work/wx-build" &&
    "$work/wxWidgets-$WX_VERSION/configure" --host="$triple" --prefix="$prefix" \
      CC="${launcher[*]} $triple-gcc-posix" CXX="${launcher[*]} $triple-g++-posix" "${options[@]}" \
      >"$work/wx-configure.log" 2>&1 || { tail -40 "$work/wx-configure.log" >&2; exit 1; }
    make -j"$jobs" >"$work/wx-make.log" 2>&1 || { tail -40 "$work/wx-make.log" >&2; exit 1; }
    make install >/dev/null)
  touch "$prefix/.complete"
}

build_agg() {
  local prefix=$cache/agg-$AGG_VERSION-$arch
  [ -e "$prefix/.complete" ] && return
  echo "Building AGG $AGG_VERSION for $triple"
  rm -rf "$prefix"
  local tarball
  tarball=$(fetch mapnik "mapnik_*.orig.tar.*")
  tar xf "$tarball" -C "$work" --wildcards '*/deps/agg/src/*.cpp'
  local src
  src=$(echo "$work"/mapnik-*/deps/agg/src)
  # Debian's headers define trans_affine::identity inline already.
  sed -i '/^const trans_affine trans_affine::identity;/d' "$src/agg_trans_affine.cpp"
  mkdir -p "$prefix/lib" "$work/agg-obj"
  # The library's portable parts, as Debian's own libagg holds them; the pixel
  # formats and controls are header-only or not used.
  local objects=()
  for f in arc arrowhead bezier_arc bspline curves embedded_raster_fonts gsv_text image_filters \
    line_aa_basics line_profile_aa rounded_rect sqrt_tables trans_affine trans_double_path \
    trans_single_path trans_warp_magnifier vcgen_bspline vcgen_contour vcgen_dash \
    vcgen_markers_term vcgen_smooth_poly1 vcgen_stroke vpgen_clip_polygon vpgen_clip_polyline \
    vpgen_segmentator; do
    "${launcher[@]}" "$triple-g++-posix" -O2 -I/usr/include/agg2 -c "$src/agg_$f.cpp" -o "$work/agg-obj/agg_$f.o" &
    objects+=("$work/agg-obj/agg_$f.o")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
  wait
  "$triple-ar" rcs "$prefix/lib/libagg.a" "${objects[@]}"
  touch "$prefix/.complete"
}

build_gtest() {
  local prefix=$cache/googletest-$GTEST_VERSION-$arch
  [ -e "$prefix/.complete" ] && return
  echo "Building GoogleTest $GTEST_VERSION for $triple"
  rm -rf "$prefix"
  cmake -S /usr/src/googletest -B "$work/gtest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER_LAUNCHER="${launcher[*]}" -DCMAKE_C_COMPILER_LAUNCHER="${launcher[*]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work/gtest-build" -j"$jobs" >/dev/null
  cmake --install "$work/gtest-build" >/dev/null
  rm -rf "$work/gtest-build"
  touch "$prefix/.complete"
}

# Compiles C sources into a static library: compile_library LIBRARY.a FLAGS -- SOURCES...
compile_library() {
  local library=$1 flags=() objects=()
  shift
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done
  shift
  mkdir -p "$work/obj-$(basename "$library")"
  for source in "$@"; do
    local object=$work/obj-$(basename "$library")/$(basename "$source").o
    "${launcher[@]}" "$triple-gcc-posix" -O2 "${flags[@]}" -c "$source" -o "$object" &
    objects+=("$object")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  done
  wait
  "$triple-ar" rcs "$library" "${objects[@]}"
}

# zlib and libpng, for the bundled host's screenshots; the packages' own
# patches applied.
build_png() {
  local prefix=$cache/libpng-$PNG_VERSION-zlib-$ZLIB_VERSION-$arch
  [ -e "$prefix/.complete" ] && return
  echo "Building zlib $ZLIB_VERSION and libpng $PNG_VERSION for $triple"
  rm -rf "$prefix"
  fetch zlib "zlib_$ZLIB_VERSION*.dsc" >/dev/null
  fetch libpng1.6 "libpng1.6_$PNG_VERSION*.dsc" >/dev/null
  (cd "$work" && dpkg-source -x "$(compgen -G "$sources/zlib_$ZLIB_VERSION*.dsc" | head -n1)" zlib >/dev/null 2>&1 &&
    dpkg-source -x "$(compgen -G "$sources/libpng1.6_$PNG_VERSION*.dsc" | head -n1)" libpng >/dev/null 2>&1)
  mkdir -p "$prefix/lib" "$prefix/include"
  local z=$work/zlib png=$work/libpng
  compile_library "$prefix/lib/libz.a" -I"$z" -- "$z"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
  cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"
  cp "$png/scripts/pnglibconf.h.prebuilt" "$png/pnglibconf.h"
  compile_library "$prefix/lib/libpng.a" -I"$png" -I"$z" -- "$png"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
  cp "$png/png.h" "$png/pngconf.h" "$png/pnglibconf.h" "$prefix/include/"
  touch "$prefix/.complete"
}

for arch in $archs; do
  triple=$arch-w64-mingw32
  work=$root/$arch
  mkdir -p "$work"
  build_agg
  build_gtest
  build_png
  build_wx
done
