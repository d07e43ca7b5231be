# Sourced by the package tests, after fail() and with $build and $version:
# makes this build's Debian package with CPack in a temporary folder, gone
# at exit; sets $tmp and $deb.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >/dev/null || fail "cpack failed"
deb="$tmp/tallyvox_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$tmp")"
