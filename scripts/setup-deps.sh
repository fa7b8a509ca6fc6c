#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
set -euo pipefail
# binutils: the export test runs nm; fonts: offscreen windows measure and draw real text;
# tzdata: the suite runs again in America/Sao_Paulo.
pkgs=(g++ binutils cmake make pkg-config qt6-base-dev libsqlite3-dev libgtest-dev googletest
      libbenchmark-dev xvfb poppler-utils ofx clang fonts-dejavu-core tzdata)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
