#!/bin/sh
# The manual page of this build: man renders it without a warning (the way
# lintian checks it), and its OPTIONS are exactly the options --help lists,
# one entry each.
#   man_test.sh BUILD_DIR TALLYVOX_EXE
set -eu
build=$1 exe=$2
page="$build/packaging/tallyvox.6"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "man_test: $*" >&2; exit 1; }

[ -f "$page" ] || fail "no $page"
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" \
  >/dev/null 2>"$tmp/warnings" || fail "man failed: $(cat "$tmp/warnings")"
[ ! -s "$tmp/warnings" ] || fail "man warns: $(cat "$tmp/warnings")"

# --help: "  --size WxH   ..." and "  -h, --help   ...", the option words first.
"$exe" --help | awk '/^ +-/ { for (i = 1; i <= NF && $i ~ /^-/; i++) { sub(/,$/, "", $i); print $i } }' |
  sort -u >"$tmp/help"
[ -s "$tmp/help" ] || fail "--help lists no option"
# The page: the line after each .TP of OPTIONS names the entry's options.
awk '/^\.SH / { in_options = ($2 == "OPTIONS") } in_options && tag {
    gsub(/\\-/, "-"); for (i = 1; i <= NF; i++) if ($i ~ /^-/) { sub(/[^a-z]+$/, "", $i); print $i } }
  { tag = in_options && /^\.TP/ }' "$page" | sort -u >"$tmp/page"
missing=$(comm -23 "$tmp/help" "$tmp/page" | paste -sd ' ')
extra=$(comm -13 "$tmp/help" "$tmp/page" | paste -sd ' ')
[ -z "$missing" ] || fail "the manual page lacks $missing (add a .TP entry under OPTIONS)"
[ -z "$extra" ] || fail "the manual page lists $extra, which --help does not"
echo "man_test: ok ($(wc -l <"$tmp/help") options)"
