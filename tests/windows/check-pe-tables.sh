#!/usr/bin/env bash
# Checks a Windows module's tables: it exports exactly VSTPluginMain and main,
# and imports only from the system's own DLLs (everything else is linked in).
#   check-pe-tables.sh OBJDUMP MODULE.dll
set -euo pipefail
objdump=$1
module=$2
tables=$("$objdump" -p "$module")

exports=$(printf '%s\n' "$tables" | awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^[ \t]*\[/ {print $NF; next} on {on=0}' | LC_ALL=C sort | tr '\n' ' ')
if [ "$exports" != "VSTPluginMain main " ]; then
  echo "exports: '$exports', expected 'VSTPluginMain main '" >&2
  exit 1
fi

system='^(kernel32|user32|gdi32|comctl32|comdlg32|advapi32|shell32|ole32|oleaut32|uuid|winspool|winmm|rpcrt4|shlwapi|uxtheme|oleacc|version|msvcrt|winhttp|imm32|msimg32|ws2_32|api-ms-win-.*|ucrtbase)\.dll$|^winspool\.drv$'
status=0
while read -r dll; do
  if ! printf '%s\n' "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$system"; then
    echo "imports from a DLL that is not the system's: $dll" >&2
    status=1
  fi
done < <(printf '%s\n' "$tables" | sed -n 's/^\s*DLL Name: //p')
[ "$status" -eq 0 ] && echo "exports: $exports; imports: $(printf '%s\n' "$tables" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
exit $status
