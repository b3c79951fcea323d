#!/bin/bash
# Keeps the code in the style .clang-format describes: lists every source
# file clang-format would change and exits non-zero if there is any.
#
# Usage: check_format.sh SOURCE_DIR CLANG_FORMAT
set -u
src=${1:?source directory}
format=${2:?clang-format program}
cd "$src" || exit 2

unformatted=0
while IFS= read -r file; do
  if ! "$format" --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "$file: not formatted (clang-format -i $file)"
    unformatted=$((unformatted + 1))
  fi
done < <(find core editor controls vector Data vst host midi bench tests -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((unformatted)); then
  echo "$unformatted file(s) to format"
  exit 1
fi
echo "formatting kept"
