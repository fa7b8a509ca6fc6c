#!/usr/bin/env bash
# Builds, creates the demo ERP database if missing, and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
db=${EXTRATO_DB:-build/demo.db}
[ -f "$db" ] || build/bin/erp-db create "$db" --demo
build/bin/erp-db summary "$db"
