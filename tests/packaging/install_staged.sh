#!/usr/bin/env bash
# install_staged.sh BUILD STAGE: a fresh `cmake --install BUILD` into STAGE (DESTDIR is set).
set -euo pipefail
build=$1 stage=$2
rm -rf "$stage"
cmake --install "$build" >/dev/null
echo "installed into $stage"
