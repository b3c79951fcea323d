#!/usr/bin/env bash
# Validates the bundle's Turtle against the installed LV2 schemas with
# lv2_validate, and fails on any error or warning it reports.
#   validate-turtle.sh LV2_VALIDATE TURTLE-FILE...
# Skipped (status 77) when lv2_validate or sord_validate is not installed.
set -uo pipefail
validate=$1
shift
for tool in "$validate" sord_validate; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
output=$("$validate" "$@" 2>&1)
status=$?
# The schemas' own files it skips are no finding of ours.
findings=$(grep -v '^Skipping file ' <<<"$output")
echo "$findings"
[ "$status" -eq 0 ] || { echo "FAILED: lv2_validate exited with $status"; exit 1; }
grep -qE '^(error|warning):' <<<"$findings" && { echo "FAILED: lv2_validate reports findings"; exit 1; }
grep -q '^Found 0 errors' <<<"$findings" || { echo "FAILED: lv2_validate gave no verdict"; exit 1; }
exit 0
