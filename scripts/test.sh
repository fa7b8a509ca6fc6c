#!/usr/bin/env bash
# Builds everything and runs the whole test suite, in UTC and in our users' time zone (whose
# clocks skipped midnight on the daylight-saving start days); the last line is CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=${EXTRATO_WERROR:-OFF}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXTRATO_WERROR="$werror"
cmake --build build -j"$(nproc)"
cd build
TZ=UTC QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
TZ=America/Sao_Paulo QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
