#!/usr/bin/env bash
# Builds the host and the plug-in, then opens the bank statement window through the host on
# the demo ERP database (created on first use). Extra arguments go to erp-host, e.g.
# --language 3, --company 2, --modeless.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target erp-host extrato
db=${EXTRATO_DB:-build/demo.db}
exec build/bin/erp-host --db "$db" "$@"
