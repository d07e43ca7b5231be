#!/bin/sh
# The Debian package made by CPack from this build: named by the version,
# depending on the SDL runtime packages (computed by dpkg-shlibdeps), and
# holding the binary, the resources and the desktop files.
#   deb_test.sh BUILD_DIR VERSION
set -eu
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "deb_test: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >/dev/null || fail "cpack failed"
deb="$tmp/tallyvox_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb: $(ls "$tmp")"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/bin/tallyvox ./usr/share/tallyvox/res/ttf/0.ttf \
  ./usr/share/applications/org.tallyvox.Tallyvox.desktop \
  ./usr/share/metainfo/org.tallyvox.Tallyvox.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/org.tallyvox.Tallyvox.png; do
  echo "$contents" | grep -q " $f\$" || fail "the package lacks $f"
done
echo "deb_test: ok ($(du -h "$deb" | cut -f1), Depends: $depends)"
