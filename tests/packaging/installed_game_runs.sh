#!/usr/bin/env bash
# installed_game_runs.sh PREFIX APP_ID: checks the staged install's files and runs its binary
# headless from an empty folder, with nothing pointing it at the source tree's assets.
set -euo pipefail
prefix=$1 id=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PNG's width and height, from its IHDR chunk.
png_size() {
  local head
  head=$(od -An -tx1 -N24 "$1" | tr -d ' \n')
  [ "${head:0:16}" = 89504e470d0a1a0a ] || { echo "not-a-png"; return; }
  echo "$((16#${head:32:8}))x$((16#${head:40:8}))"
}

[ -x "$prefix/bin/qorb-block" ] || fail "no bin/qorb-block"
[ -f "$prefix/share/qorb-block/settings.json" ] || fail "no assets in share/qorb-block"
[ -f "$prefix/share/qorb-block/binaryData/localization" ] || fail "no language table"
for tool in qorb-run qorb-sim; do
  [ ! -e "$prefix/bin/$tool" ] || fail "$tool is installed without its component being asked for"
done
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
done
# The scalable icon is drawn with shapes: rectangles and the digits' outlines, no pictures of
# pixels and no texts that would need a font where it is shown.
svg="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
[ -f "$svg" ] || fail "no scalable icon"
grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || fail "$svg is not an SVG picture"
[ "$(grep -c '<path d="M' "$svg")" -eq 4 ] || fail "$svg does not hold the four numbers' outlines"
! grep -q '<image\|<text' "$svg" || fail "$svg holds a raster picture or a text"
# The desktop entry and the AppStream file speak the game's twelve languages.
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
for lang in fr de it es pt ja ko zh_CN zh_TW ru id; do
  grep -q "^Comment\[$lang\]=." "$desktop" || fail "the desktop entry has no comment in $lang"
  grep -q "^GenericName\[$lang\]=." "$desktop" || fail "the desktop entry has no generic name in $lang"
  grep -q "^Keywords\[$lang\]=." "$desktop" || fail "the desktop entry has no keywords in $lang"
  [ "$(grep -c "xml:lang=\"$lang\"" "$metainfo")" -eq 8 ] || fail "the AppStream file is not all in $lang"
done
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the desktop entry names another icon"
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
[ "${exec_line%% *}" = qorb-block ] || fail "the desktop entry starts '$exec_line'"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir data
env -u QORB_ASSETS QORB_DATA="$work/data" "$prefix/bin/qorb-block" --headless --verbose --seed 3 \
  --screenshot 1 --screenshot-file "$work/shot.png" >"$work/out" 2>"$work/err" || {
  cat "$work/out" "$work/err"
  fail "the installed game did not run"
}
grep -q "assets in $prefix/share/qorb-block" "$work/err" || { cat "$work/err"; fail "the installed game used other assets"; }
[ "$(png_size "$work/shot.png")" = 720x1280 ] || fail "the screenshot is $(png_size "$work/shot.png")"
# A picture of the game, not an empty one: a menu has far more than a few colours' worth of bytes.
[ "$(stat -c %s "$work/shot.png")" -gt 20000 ] || fail "the screenshot is nearly empty"
# A quiet start: where the data is kept, then the screenshot's path; nothing else on stdout.
expected=$(printf 'Qorb Block: data in %s\nscreenshot: %s' "$work/data" "$work/shot.png")
[ "$(cat "$work/out")" = "$expected" ] || { cat "$work/out"; fail "the start printed more than where the data is kept"; }

# Headless without a data folder named: a throw-away one, which it names and removes at the end;
# the player's own data folder is neither read nor made, and the screenshot goes to the current
# folder.
home="$work/home"
mkdir -p "$home" "$work/here"
(cd "$work/here" && env -u QORB_ASSETS -u QORB_DATA -u XDG_DATA_HOME HOME="$home" "$prefix/bin/qorb-block" \
  --headless --seed 3 --screenshot 1 >"$work/out" 2>"$work/err") || {
  cat "$work/out" "$work/err"
  fail "the installed game did not run headless without a data folder"
}
scratch=$(sed -n 's/^Qorb Block: data in \(.*\) (a throw-away folder, removed at the end; --data DIR keeps it)$/\1/p' "$work/out")
[ -n "$scratch" ] || { cat "$work/out"; fail "a headless run without --data did not say it plays in a throw-away folder"; }
[ ! -e "$scratch" ] || fail "the throw-away data folder $scratch is still there"
[ -z "$(ls -A "$home")" ] || { find "$home"; fail "a headless run wrote into the player's home"; }
[ "$(png_size "$work/here/screenshot.png")" = 720x1280 ] || fail "no screenshot.png in the current folder"
grep -qx "screenshot: $work/here/screenshot.png" "$work/out" || { cat "$work/out"; fail "the screenshot's path is not printed"; }
echo "installed game ran: $(png_size "$work/shot.png") screenshot; headless without --data in $scratch"
