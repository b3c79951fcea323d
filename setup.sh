#!/usr/bin/env bash
# Installs what the project needs from Debian's packages, builds, and then
#   ./setup.sh demo   runs the bundled host's demonstration (the default)
#   ./setup.sh test   runs every test: plain, under AddressSanitizer and
#                     UndefinedBehaviorSanitizer, and the threaded ones under
#                     ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake pkg-config binutils
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libwxgtk3.2-dev libgtk-3-dev libagg-dev libfreetype-dev libfontconfig-dev
  libx11-dev libxtst-dev xvfb xauth x11-utils fonts-dejavu-core fonts-arkpandora fonts-liberation2
  libgtk2.0-0 midicsv libpng-dev
  jackd2 libjack-jackd2-dev
  # Only for the benchmark's peers: two LV2 MIDI filters and a host library.
  x42-plugins liblilv-dev lv2-dev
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

JOBS=$(nproc)

build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
}

run_tests() {  # run_tests DIR [ctest options...]
  local dir=$1
  shift
  (cd "$dir" && ctest --output-on-failure -j"$JOBS" "$@")
}

install_packages
case "${1:-demo}" in
  demo)
    build build
    ./build/host/veltane-host
    ;;
  test)
    build build
    run_tests build
    build build-asan -DVELTANE_SANITIZE=address,undefined
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" run_tests build-asan
    build build-tsan -DVELTANE_SANITIZE=thread
    TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp" run_tests build-tsan -R 'SharedState|Engine|Entry|Chunks|panel_tests'
    ;;
  *)
    echo "usage: $0 [demo|test]" >&2
    exit 2
    ;;
esac
