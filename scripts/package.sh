#!/usr/bin/env bash
# Builds the Debian package of tebo with CPack: a release build for the
# /usr prefix in build-package/, its dependencies computed from the shared
# libraries. Usage: scripts/package.sh [build-dir]   (prints the .deb path)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build="${1:-build-package}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTEBO_BUILD_TESTS=OFF -DTEBO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/tebo_*.deb
