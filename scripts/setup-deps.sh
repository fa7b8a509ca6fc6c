#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
set -euo pipefail
# binutils: the export test runs nm; fonts: offscreen windows measure and draw real text, and
# reports set in Arial get its metric twin (Liberation Sans), so their columns keep their widths;
# xdotool, imagemagick (screenshots) and Qt's X11 platform: roads walked through the host on
# a virtual display; locales: the suite runs under the Brazilian locale too.
pkgs=(g++ binutils cmake make pkg-config qt6-base-dev libsqlite3-dev libgtest-dev googletest
      libbenchmark-dev xvfb poppler-utils ofx clang fonts-dejavu-core fonts-liberation2 xdotool
      imagemagick libqt6gui6 locales)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! locale -a 2>/dev/null | grep -qiE '^pt_BR\.utf-?8$'; then
  $SUDO localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
