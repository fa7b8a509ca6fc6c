#!/usr/bin/env bash
# Builds everything and runs the whole test suite, in UTC and in our users' time zone (whose
# clocks skipped midnight on the daylight-saving start days); the last line is CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check-layers.sh
werror=${EXTRATO_WERROR:-OFF}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXTRATO_WERROR="$werror"
cmake --build build -j"$(nproc)"
cd build
# Our users' machines are Brazilian, CI's are not: the whole suite in UTC under C.UTF-8, then
# again in our users' zone and locale, where a number format or a skipped midnight could bite.
for run in "TZ=UTC LANG=C.UTF-8" "TZ=America/Sao_Paulo LANG=pt_BR.UTF-8"; do
  env $run LC_ALL= QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j"$(nproc)"
done
