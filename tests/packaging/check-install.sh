#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what lands where, that
# the installed host finds the installed module by itself (and no other),
# and that the manual page renders cleanly.
#   check-install.sh CMAKE BUILD-DIR LV2-BUNDLE
# LV2-BUNDLE is the build's Veltane.lv2 folder, or "none" where it is not built.
set -euo pipefail
cmake=$1 build=$2 lv2=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAILED: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

# Exactly these files, and nothing the tests build.
expected="bin/veltane-host"
[ "$lv2" = none ] || expected+="
lib/lv2/Veltane.lv2/manifest.ttl
lib/lv2/Veltane.lv2/veltane.ttl
lib/lv2/Veltane.lv2/veltane_lv2.so"
expected+="
lib/vst/Veltane.so
lib/vst/veltane-editor
share/man/man1/veltane-host.1"
installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files:"$'\n'"$installed"$'\n'"expected:"$'\n'"$expected"
for program in bin/veltane-host lib/vst/veltane-editor; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
# The installed editor program is the one built with the module.
cmp -s "$prefix/lib/vst/veltane-editor" "$build/veltane-editor" || fail "lib/vst/veltane-editor differs from the build's"

# The LV2 bundle is the build's, file for file.
if [ "$lv2" != none ]; then
  for f in manifest.ttl veltane.ttl veltane_lv2.so; do
    cmp -s "$prefix/lib/lv2/Veltane.lv2/$f" "$lv2/$f" || fail "lib/lv2/Veltane.lv2/$f differs from the build's"
  done
fi

host=$prefix/bin/veltane-host
# Run from elsewhere, so that nothing is found through the working directory.
cd "$work"

# With no --module the installed host loads the installed module, and
# --version names the file it loaded.
"$host" --list-params >"$work/params" 2>&1 || fail "installed host --list-params: $(cat "$work/params")"
grep -q "Sostenuto CC" "$work/params" || fail "the installed module's parameters are not listed: $(cat "$work/params")"
loaded() { "$host" --version 2>&1 | sed -n 's/^module \(.*\): .*/\1/p'; }
[ "$(loaded)" = "$prefix/lib/vst/Veltane.so" ] || fail "the installed host loaded '$(loaded)'"

# A module beside the host is the next place looked at.
mv "$prefix/lib/vst/Veltane.so" "$prefix/bin/Veltane.so"
[ "$(loaded)" = "$prefix/bin/Veltane.so" ] || fail "with the module beside the host, it loaded '$(loaded)'"

# With neither, an installed host does not fall back on the build tree's
# module, and says where it looked.
rm "$prefix/bin/Veltane.so"
status=0
"$host" --list-params >"$work/params" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "with no installed module, exit status $status: $(cat "$work/params")"
grep -qF "$prefix/lib/vst/Veltane.so" "$work/params" || fail "the error does not name lib/vst/Veltane.so: $(cat "$work/params")"

# The manual page renders with no warning.
page=$prefix/share/man/man1/veltane-host.1
[ -s "$page" ] || fail "the manual page is empty"
warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
groff -man -Tascii -P-cbu "$page" 2>/dev/null | grep -q -- "--list-params" || fail "the manual page lists no options"
echo "installed and checked: $(echo "$expected" | tr '\n' ' ')"
