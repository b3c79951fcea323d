#!/usr/bin/env bash
# Installs what the project needs from Debian's packages, builds, and then
#   ./setup.sh demo   runs the bundled host's demonstration (the default)
#   ./setup.sh test   runs every test: plain, under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, and the threaded ones under
#                     ThreadSanitizer; then builds the Windows DLLs (32 and 64
#                     bit) and runs their tests under Wine
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config binutils ninja-build ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libwxgtk3.2-dev libgtk-3-dev libagg-dev libfreetype-dev libfontconfig-dev
  libx11-dev libxtst-dev xvfb xauth x11-utils fonts-dejavu-core fonts-arkpandora fonts-liberation2
  libgtk2.0-0 libgtk2.0-dev midicsv libpng-dev clang-format-14
  jackd2 libjack-jackd2-dev
  # The LV2 bundle: its headers, lilv for its tests (and the benchmark's
  # peers, two LV2 MIDI filters), lv2_validate's schema checker.
  lv2-dev liblilv-dev sordi x42-plugins
  # Other hosts of the bundle for its tests: jalv, as a JACK client, and
  # Ardour, whose ardour7-lua runs sessions without a GUI.
  jalv ardour
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  # jackd2 asks whether to allow real-time priority; the tests need none.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | $sudo debconf-set-selections
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The Windows build: MinGW-w64 with posix threads, Wine (32 and 64 bit) to
# run the tests, and the source packages the Windows libraries are built from.
WINDOWS_PACKAGES=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix dpkg-dev
  wine wine64 wine32 zip
)

install_windows_packages() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local update=0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
    update=1
  fi
  # Source packages: wxWidgets, AGG (inside mapnik), zlib and libpng.
  if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    $sudo tee /etc/apt/sources.list.d/veltane-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    update=1
  fi
  local missing=()
  for p in "${WINDOWS_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] && update=1
  [ "$update" -eq 1 ] && $sudo apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Builds the Windows libraries (once, into ~/.cache/veltane) and the project
# for one architecture: build_windows i686|x86_64 DIR
build_windows() {
  local arch=$1 dir=$2
  fresh_generator "$dir"
  cmake -S . -B "$dir" "${CMAKE_OPTIONS[@]}" -DCMAKE_BUILD_TYPE=Release -DVELTANE_WERROR="$WERROR" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" >/dev/null
  cmake --build "$dir" -j"$JOBS"
}

JOBS=$(nproc)
# The test command treats compiler warnings as errors; the demonstration not.
WERROR=OFF
[ "${1:-demo}" = test ] && WERROR=ON

# Every compiler call goes through ccache, whose cache lives in the user's
# cache folder: a second run on the same machine compiles only what changed,
# also from a clone in another folder.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
export CCACHE_BASEDIR=$PWD
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
CMAKE_OPTIONS=(-G Ninja -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# A build folder made with another generator is made again.
fresh_generator() {  # fresh_generator DIR
  if [ -e "$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$1/CMakeCache.txt"; then
    rm -rf "$1"
  fi
}

configure() {  # configure DIR [cmake options...]
  local dir=$1
  shift
  fresh_generator "$dir"
  cmake -S . -B "$dir" "${CMAKE_OPTIONS[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTANE_WERROR="$WERROR" "$@" >/dev/null
}

build() {  # build DIR [cmake options...]
  configure "$@"
  cmake --build "$1" -j"$JOBS"
}

run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"$JOBS" "$@")
}

# Each stage's name and start, for the summary at the end.
STAGES=()
STARTS=()
stage() {  # stage NAME: marks the start of a stage with the time taken so far
  echo "== $1 (at ${SECONDS}s)"
  STAGES+=("$1")
  STARTS+=("$SECONDS")
}

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

summary() {  # the time of each stage and the total
  local i end
  echo "== times"
  for i in "${!STAGES[@]}"; do
    end=${STARTS[$((i + 1))]:-$SECONDS}
    printf '  %-52s %s\n' "${STAGES[$i]}" "$(minutes $((end - STARTS[i])))"
  done
  printf '  %-52s %s\n' "total" "$(minutes "$SECONDS")"
}

stage "packages"
install_packages
case "${1:-demo}" in
  demo)
    build build
    ./build/host/veltane-host
    ;;
  test)
    stage "plain build and tests"
    build build
    run_tests build
    stage "AddressSanitizer and UndefinedBehaviorSanitizer"
    build build-asan -DVELTANE_SANITIZE=address,undefined
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" run_tests build-asan
    stage "ThreadSanitizer"
    # Only what the tests labelled "tsan" run is built.
    configure build-tsan -DVELTANE_SANITIZE=thread
    cmake --build build-tsan -j"$JOBS" --target tsan_tests
    TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp" run_tests build-tsan -L tsan
    # The Windows DLLs and their tests under Wine; VELTANE_WINDOWS=0 leaves
    # them out for a quicker Linux-only run.
    if [ "${VELTANE_WINDOWS:-1}" != 0 ]; then
      stage "Windows: packages and libraries"
      install_windows_packages
      ./cmake/windows-deps.sh
      stage "Windows: the DLLs, the host and their tests' programs"
      build_windows i686 build-win32
      build_windows x86_64 build-win64
      stage "Windows: tests under Wine"
      run_tests build-win32
      run_tests build-win64
      cmake --build build --target dist
    fi
    summary
    ;;
  *)
    echo "usage: $0 [demo|test]" >&2
    exit 2
    ;;
esac
