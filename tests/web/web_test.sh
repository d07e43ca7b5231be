#!/bin/sh
# The browser build, played in headless Chromium (drive.mjs says what it
# checks). Builds with tools/web-build, which installs emscripten and reuses
# the libraries it made before; installs Chromium when it is missing.
#
#   web_test.sh OUT_DIR
#
# Exit status: 0 passed, 1 failed, 77 skipped (Chromium, emscripten or node
# cannot be installed here). Every step has a time limit.
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$src/build/web-test}
mkdir -p "$out"
skip() { echo "SKIP: $*"; exit 77; }
now() { date +%s; }
t0=$(now)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo -n"
browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "installing chromium"
  { timeout 300 $sudo apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive timeout 900 $sudo apt-get install -y -qq \
      --no-install-recommends chromium; } >"$out/apt.log" 2>&1
  browser=$(command -v chromium || true)
  [ -n "$browser" ] || skip "Chromium cannot be installed: $(tail -1 "$out/apt.log")"
fi

timeout 1500 "$src/tools/web-build" >"$out/build.log" 2>&1
rc=$?
if [ $rc -ne 0 ]; then
  tail -30 "$out/build.log"
  [ $rc -eq 3 ] && skip "emscripten cannot be installed"
  echo "FAIL: tools/web-build exited with $rc"
  exit 1
fi
grep "web-build:" "$out/build.log"
t1=$(now)
command -v node >/dev/null || skip "no node to drive the browser"

# A server on a free port; its first line names the port.
# The later data package is held back until drive.mjs lets it go (SIGUSR2).
node "$src/tests/web/serve.mjs" "$src/build/web/site" 0 --hold '^/later\.[0-9a-f]+\.data$' >"$out/serve.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
url=""
for _ in $(seq 50); do
  url=$(sed -n 's/^serving //p' "$out/serve.log" 2>/dev/null)
  [ -n "$url" ] && break
  sleep 0.2
done
[ -n "$url" ] || { cat "$out/serve.log"; echo "FAIL: the server did not start"; exit 1; }

TALLYVOX_SERVER_PID=$server timeout 320 node --no-warnings --experimental-websocket "$src/tests/web/drive.mjs" \
  "$url" "$browser" "$out"
rc=$?
site=$src/build/web/site
for f in "$site"/*.wasm "$site"/*.js "$site"/*.data; do
  [ -f "$f.br" ] && echo "size: $(basename "$f") $(wc -c <"$f") bytes, $(wc -c <"$f.br") as Brotli"
done
echo "time: build $((t1 - t0)) s, browser $(($(now) - t1)) s"
[ $rc -eq 0 ] && echo "web test passed; screenshots in $out" && exit 0
echo "FAIL: drive.mjs exited with $rc"
exit 1
