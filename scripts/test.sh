#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/check-layers.sh
werror=${EXTRATO_WERROR:-OFF}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXTRATO_WERROR="$werror"
cmake --build build -j"$(nproc)"
cd build
# Our users' machines are Brazilian, CI's are not: everything under C.UTF-8, then the suites
# with windows (the ones that could take a number format from the system) under pt_BR.UTF-8.
for run in "LANG=C.UTF-8" "LANG=pt_BR.UTF-8 -L windows"; do
  read -r setting filter <<<"$run"
  env "$setting" LC_ALL= QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" $filter
done
