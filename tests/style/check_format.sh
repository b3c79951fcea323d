#!/bin/bash
# Keeps the code in the style .clang-format describes: lists every source
# file clang-format would change and exits non-zero if there is any.
#
# Usage: check_format.sh SOURCE_DIR CLANG_FORMAT
set -u
src=${1:?source directory}
format=${2:?clang-format program}
cd "$src" || exit 2

# One clang-format run over all files; it names each place it would change
# as "FILE:LINE:COLUMN: error: ...".
report=$(find core editor controls vector Data vst host midi bench lv2 tests -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print0 |
  xargs -0 "$format" --style=file --dry-run -Werror 2>&1)
status=$?
unformatted=$(sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error: .*/\1/p' <<<"$report" | sort -u)

if ((status != 0)) && [[ -z $unformatted ]]; then
  echo "$format failed:"
  echo "$report" | head -5
  exit 1
fi
if [[ -n $unformatted ]]; then
  while IFS= read -r file; do echo "$file: not formatted (clang-format -i $file)"; done <<<"$unformatted"
  echo "$(wc -l <<<"$unformatted") file(s) to format"
  exit 1
fi
echo "formatting kept"
