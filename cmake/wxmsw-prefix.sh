#!/usr/bin/env bash
# The Windows toolkit's version and its cache folder for one architecture,
# named by the version and a digest of its configure options:
#   cmake/wxmsw-prefix.sh CACHE ARCH   prints the folder
#   cmake/wxmsw-prefix.sh --version    prints the version
set -euo pipefail
version=3.2.2
if [ "${1:-}" = --version ]; then
  echo "$version"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
digest=$(grep -v '^#' "$here/wxmsw-options.txt" | tr -s ' \n' ' ' | sha1sum | cut -c1-10)
echo "${1:?cache folder}/wxmsw-$version-$digest-${2:?architecture}"
