#!/usr/bin/env bash
# Builds the browser page of Qorb Block into build/web/site: the game for wasm32-wasi (clang 14,
# Debian's wasi-libc and libc++), the page's files, the WASI shim, the assets, the icons and the
# game's pictures (drawn by icongen and picgen from a native build of the game in build/web-host).
#
#   bash tools/web.sh                 build the page
#   bash tools/web.sh --serve [PORT]  build it, then serve it on http://127.0.0.1:PORT/ (8080)
#   bash tools/web.sh --test          build it, then run the browser tests in Chromium
#                                     (screenshots in build/web-test/)
#   bash tools/web.sh --bench         build it, then measure the page (load, frame times, size)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QORB_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The page's JavaScript packages (the WASI shim it loads; esbuild, which bundles its modules;
# playwright-core for the tests), as locked in web/package-lock.json.
if [ ! -d web/node_modules/@bjorn3/browser_wasi_shim ] || [ ! -d web/node_modules/playwright-core ] ||
   [ ! -x web/node_modules/.bin/esbuild ] ||
   [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
cmake -S . -B build/web-host -DCMAKE_BUILD_TYPE=Release -DQORB_TESTS=OFF -DQORB_BENCH=OFF \
  -DQORB_WERROR="${QORB_WERROR:-OFF}" >/dev/null
cmake --build build/web-host -j"$jobs" --target icongen picgen
cmake -S web -B build/web -DCMAKE_TOOLCHAIN_FILE="$PWD/web/wasm32-wasi.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DQORB_ICONGEN="$PWD/build/web-host/tools/icongen/icongen" -DQORB_PICGEN="$PWD/build/web-host/tools/picgen/picgen" \
  -DQORB_WERROR="${QORB_WERROR:-OFF}"
cmake --build build/web -j"$jobs"
echo "web: the page is in build/web/site ($(du -sh build/web/site | cut -f1))"
case "${1:-}" in
  --serve) exec node web/test/serve.mjs build/web/site "${2:-8080}" ;;
  --test) node --test web/test/*.test.mjs ;;
  --bench) node web/test/bench.mjs ;;
  "") ;;
  *) echo "web.sh: unknown option '$1' (--serve [PORT], --test, --bench)" >&2; exit 2 ;;
esac
