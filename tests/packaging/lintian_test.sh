#!/bin/sh
# lintian, Debian's own check of a package, on the package of this build:
# no error and no warning, and no override without a comment saying why.
# Skipped (77) where lintian is not installed.
#   lintian_test.sh BUILD_DIR VERSION
set -eu
build=$1 version=$2
if ! command -v lintian >/dev/null; then
  echo "lintian_test: skipped: lintian is not installed (tools/install-deps installs it)"
  exit 77
fi
fail() { echo "lintian_test: $*" >&2; exit 1; }

. "$(dirname "$0")/make_deb.sh"

# One run (it takes a while): the tags, and each override after its comment.
lintian --fail-on none --show-overrides "$deb" >"$tmp/tags" 2>"$tmp/err" ||
  fail "lintian did not run: $(cat "$tmp/err")"
if grep -E '^[EW]: ' "$tmp/tags" >"$tmp/bad"; then
  cat "$tmp/tags"
  fail "$(wc -l <"$tmp/bad") error(s) and warning(s), above"
fi
# An override's comment comes just before it as "N: text"; a bare "N:" is a
# separator, and tag explanations come after it.
awk '/^O: / && prev !~ /^N: [^ ]/ { print; bad = 1 } { prev = $0 } END { exit bad }' \
  "$tmp/tags" >"$tmp/bare" || fail "overrides without a reason: $(cat "$tmp/bare")"
echo "lintian_test: ok, no error or warning; $(grep -c '^O: ' "$tmp/tags" || true) override(s), each with its reason"
