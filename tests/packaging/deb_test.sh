#!/bin/sh
# The Debian package made by CPack from this build: named by the version,
# depending on the SDL runtime packages (computed by dpkg-shlibdeps) and on
# the font package it links to, and holding the game in /usr/games, the
# resources, the desktop files, the manual page and the licences.
#   deb_test.sh BUILD_DIR VERSION
set -eu
build=$1 version=$2
fail() { echo "deb_test: $*" >&2; exit 1; }

. "$(dirname "$0")/make_deb.sh"
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 fonts-staypuft; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
contents=$(dpkg-deb --contents "$deb")
for f in ./usr/games/tallyvox ./usr/share/tallyvox/res/ttf/0.ttf \
  ./usr/share/man/man6/tallyvox.6.gz ./usr/share/doc/tallyvox/copyright \
  ./usr/share/doc/tallyvox/changelog.gz ./usr/share/lintian/overrides/tallyvox \
  ./usr/share/applications/org.tallyvox.Tallyvox.desktop \
  ./usr/share/metainfo/org.tallyvox.Tallyvox.metainfo.xml \
  ./usr/share/icons/hicolor/256x256/apps/org.tallyvox.Tallyvox.png; do
  echo "$contents" | grep -q " $f\$" || fail "the package lacks $f"
done
echo "$contents" | grep -q " ./usr/share/tallyvox/res/ttf/6.ttf -> ../../../fonts/truetype/staypuft/StayPuft.ttf\$" ||
  fail "res/ttf/6.ttf is not a link to fonts-staypuft's file"
echo "deb_test: ok ($(du -h "$deb" | cut -f1), Depends: $depends)"
