#!/bin/sh
# The installed game: `cmake --install` into a fresh prefix, then the
# installed binary run from / must find its own resources and build the
# scene; the desktop entry, metainfo and icons must be there and valid.
#   install_test.sh BUILD_DIR VERSION
set -eu
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/bin/tallyvox"
[ -x "$bin" ] || fail "no $bin"
[ "$("$bin" --version)" = "tallyvox $version" ] || fail "--version printed '$("$bin" --version)'"

# From another folder, with the source tree out of reach of the search.
(cd / && TALLYVOX_SOURCE_DIR=/nonexistent "$bin" --headless --data-dir "$tmp/data" \
  --frames 200 --state "$tmp/state.json") || fail "the installed game failed"
grep -Eq '"m_stage": 3,?$' "$tmp/state.json" || fail "the scene was not built"
grep -q "\"resource_root\": \"$prefix/share/tallyvox\"" "$tmp/state.json" ||
  fail "resources not taken from the prefix: $(grep resource_root "$tmp/state.json")"

id=org.tallyvox.Tallyvox
share="$prefix/share"
for f in "applications/$id.desktop" "metainfo/$id.metainfo.xml" "icons/hicolor/scalable/apps/$id.svg" \
  tallyvox/res/ttf/0.ttf tallyvox/screenshots/play.png doc/tallyvox/LICENSE \
  doc/tallyvox/fonts/ttf/0.LICENSE.txt; do
  [ -f "$share/$f" ] || fail "missing $f"
done
for n in 48 64 128 256 512; do
  [ -f "$share/icons/hicolor/${n}x$n/apps/$id.png" ] || fail "missing the ${n}px icon"
done
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null || fail "metainfo"
echo "install_test: ok ($prefix)"
