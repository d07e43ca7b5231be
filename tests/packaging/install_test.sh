#!/bin/sh
# The installed game: `cmake --install` into a fresh prefix, then the
# installed binary (games/, as Debian keeps games) run from / must find its
# own resources and build the scene; the desktop entry, metainfo, icons,
# manual page and licences must be there and valid, and the metainfo must
# name every version of the changelog.
#   install_test.sh BUILD_DIR VERSION
set -eu
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
bin="$prefix/games/tallyvox"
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
  tallyvox/res/ttf/0.ttf tallyvox/screenshots/play.png man/man6/tallyvox.6.gz \
  doc/tallyvox/copyright doc/tallyvox/changelog.gz doc/tallyvox/fonts/ttf/0.LICENSE.txt; do
  [ -f "$share/$f" ] || fail "missing $f"
done
for n in 48 64 128 256 512; do
  [ -f "$share/icons/hicolor/${n}x$n/apps/$id.png" ] || fail "missing the ${n}px icon"
done
desktop-file-validate "$share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null || fail "metainfo"
# Each "tallyvox (V) ...; ..." entry and its date, as the metainfo's releases.
zcat "$share/doc/tallyvox/changelog.gz" | awk '
  /^tallyvox \(/ { v = substr($2, 2, length($2) - 2) }
  /^ -- / { split($0, d, "  "); print v, d[2] }' | while read -r v date; do
  day=$(date -u -d "$date" +%Y-%m-%d) || fail "changelog date '$date' of $v"
  grep -q "<release version=\"$v\" date=\"$day\"" "$share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo lacks <release version=\"$v\" date=\"$day\">"
done
echo "install_test: ok ($prefix)"
