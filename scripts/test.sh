#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check-layers.sh
werror=${EXTRATO_WERROR:-OFF}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXTRATO_WERROR="$werror"
cmake --build build -j"$(nproc)"
cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
