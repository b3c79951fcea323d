#!/usr/bin/env bash
# Runs the README's examples as a user would type them, from the
# repository's root: every ```sh block whose commands are the bundled host's.
# They run in a scratch folder that sees the repository's tests/ and
# docs/examples/, so that what they write stays out of the working copy.
# The set-up, build and benchmark blocks (./setup.sh, cmake) and the live one
# (a sound card, a2jmidid and FluidSynth under a JACK server) are what the
# test command itself and the live tests do; they are named and left out.
#
#   readme-examples.sh REPOSITORY BUILD-DIR
#
# "build/" in a command is the build folder given. An editor that runs until
# its window is closed gets a terminate signal after a few seconds, which
# ends it as closing its window does (exit 0). Blocks that open the editor run
# against a private X server.
set -euo pipefail
repo=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/docs"
ln -s "$repo/tests" "$work/root/tests"
ln -s "$repo/docs/examples" "$work/root/docs/examples"
# "build/Veltane.lv2" in an example is the build folder's bundle.
mkdir -p "$work/root/build"
[ -d "$build/Veltane.lv2" ] && ln -s "$build/Veltane.lv2" "$work/root/build/Veltane.lv2"

# The host as the examples call it: the editor without an end of its own is
# ended after 5 seconds, as a user closes its window.
cat >"$work/veltane-host" <<WRAPPER
#!/usr/bin/env bash
case " \$* " in
  *" --editor "*)
    case " \$* " in
      *" --screenshot "*|*" --seconds "*) ;;
      *) exec timeout --preserve-status -s TERM 5 "$build/host/veltane-host" "\$@" ;;
    esac ;;
esac
exec "$build/host/veltane-host" "\$@"
WRAPPER
chmod +x "$work/veltane-host"

# The blocks, one file each.
awk -v dir="$work" '
  /^```sh/ { inside = 1; n++; file = sprintf("%s/block-%02d.sh", dir, n); printf "" > file; next }
  /^```/ { inside = 0; close(file); next }
  inside { print > file }
' "$repo/README.md"
cd "$work/root"

ran=0
failed=0
for block in "$work"/block-*.sh; do
  first=$(head -n 1 "$block")
  if grep -Eq '(^|[ ;&|])(\./setup\.sh|cmake|jackd|cmake/windows-deps\.sh)( |$)' "$block"; then
    echo "left out (set-up, build or live hardware): $first"
    continue
  fi
  if ! grep -q 'build/host/veltane-host' "$block"; then
    echo "left out (not the host): $first"
    continue
  fi
  sed -E "s#(^|[ |(\"'])build/host/veltane-host#\\1$work/veltane-host#g" "$block" >"$block.run"
  runner=()
  grep -q -- '--editor' "$block" && runner=("$repo/tests/controls/xvfb-run-free.sh")
  ran=$((ran + 1))
  echo "== $(basename "$block"): $first"
  if ! "${runner[@]}" bash -eo pipefail "$block.run" >"$block.out" 2>&1; then
    echo "FAILED: $(basename "$block")"
    sed 's/^/  /' "$block.run"
    echo "  --- its output:"
    tail -n 20 "$block.out" | sed 's/^/  /'
    failed=$((failed + 1))
  fi
done
echo "$ran blocks run, $failed failed"
[ "$ran" -gt 0 ] && [ "$failed" -eq 0 ]
