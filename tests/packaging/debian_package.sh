#!/usr/bin/env bash
# debian_package.sh BUILD [LINTIAN]: makes the Debian package of BUILD into a scratch folder and
# checks what apt would do with it: its dependencies (the libraries read off the binary, the fonts
# the game looks for), the files a desktop and Debian need, and, given lintian, that lintian
# finds no error and no warning in it.
set -euo pipefail
build=$1 lintian=${2:-}
fail() { echo "FAIL: $*" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack failed"; }
deb=$(ls "$out"/qorb-block_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$out/cpack.log"; fail "no qorb-block_*.deb"; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for dep in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsdl2-image-2.0-0 libssl3 libstdc++6 \
           fonts-dejavu-core "fonts-wqy-microhei | fonts-droid-fallback"; do
  case ", $depends," in
    *", $dep"[\ ,]*) ;;
    *) fail "the package does not depend on $dep" ;;
  esac
done
recommends=$(dpkg-deb -f "$deb" Recommends)
case ", $recommends," in
  *", fonts-noto-cjk"[\ ,]*) ;;
  *) fail "the package does not recommend fonts-noto-cjk (the bold CJK weight)" ;;
esac
contents=$(dpkg-deb -c "$deb")
id=$(sed -n 's/^QORB_APP_ID:STRING=//p' "$build/CMakeCache.txt")
for f in ./usr/games/qorb-block ./usr/share/qorb-block/settings.json "./usr/share/applications/$id.desktop" \
         "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/16x16/apps/$id.png" \
         "./usr/share/icons/hicolor/48x48/apps/$id.png" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
         ./usr/share/man/man6/qorb-block.6.gz ./usr/share/doc/qorb-block/copyright \
         ./usr/share/doc/qorb-block/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
# Games stand in /usr/games, and the developer tools are not in the package.
! grep -q " ./usr/bin/" <<<"$contents" || fail "the package has files in /usr/bin: $(grep " ./usr/bin/" <<<"$contents")"
[ "$(dpkg-deb -f "$deb" Package)" = qorb-block ] || fail "the package is not called qorb-block"
if [ -n "$lintian" ]; then
  # Every tag of every level is printed; an error or a warning fails the package.
  status=0
  "$lintian" --info --tag-display-limit 0 --fail-on error,warning "$deb" >"$out/lintian.log" 2>&1 || status=$?
  grep -v '^running with root privileges' "$out/lintian.log" || true
  [ "$status" -eq 0 ] || fail "lintian finds errors or warnings in $(basename "$deb") (exit $status)"
  echo "lintian: no errors or warnings"
fi
echo "package ok: $(basename "$deb")"
