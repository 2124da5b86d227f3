#!/usr/bin/env bash
# debian_package.sh BUILD: makes the Debian package of BUILD into a scratch folder and checks
# what apt would do with it: its dependencies (the libraries read off the binary, the fonts the
# game looks for) and the files a desktop needs.
set -euo pipefail
build=$1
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
for f in ./usr/bin/qorb-block ./usr/share/qorb-block/settings.json "./usr/share/applications/$id.desktop" \
         "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/48x48/apps/$id.png"; do
  grep -q " $f\$" <<<"$contents" || fail "the package lacks $f"
done
[ "$(dpkg-deb -f "$deb" Package)" = qorb-block ] || fail "the package is not called qorb-block"
echo "package ok: $(basename "$deb")"
