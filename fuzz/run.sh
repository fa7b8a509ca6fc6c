#!/usr/bin/env bash
# Builds the readers' fuzz targets with clang (libFuzzer + AddressSanitizer) and runs each
# for a bounded time. Not part of the test suite.
#
#   bash fuzz/run.sh [seconds-per-target, default 60]
#
# Corpora live in fuzz/corpus-<target>/ (ignored by git) and start from samples/.
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${FUZZ_BUILD_DIR:-$root/build-fuzz}
mkdir -p "$out"

cxx=${CXX_FUZZ:-clang++}
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fPIC -I"$root" $(pkg-config --cflags Qt6Core))
libs=($(pkg-config --libs Qt6Core))

# The reader sources, compiled once with the sanitizers.
objs=()
for src in "$root"/import/core/*.cpp; do
  obj="$out/$(basename "${src%.cpp}").o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$here/run.sh" -nt "$obj" ]; then
    "$cxx" "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$src" -o "$obj"
  fi
  objs+=("$obj")
done

status=0
for target in fuzz_fixed_width fuzz_ofx; do
  "$cxx" "${flags[@]}" "$here/$target.cpp" "${objs[@]}" "${libs[@]}" -o "$out/$target"
  corpus="$here/corpus-$target"
  mkdir -p "$corpus"
  seeds="$out/seeds-$target"
  rm -rf "$seeds" && mkdir -p "$seeds"
  if [ "$target" = fuzz_ofx ]; then
    for f in "$root"/samples/*.ofx; do { printf '\x00\x00'; cat "$f"; } > "$seeds/$(basename "$f")"; done
  else
    i=0
    for f in "$root"/samples/*.ret "$root"/samples/*.txt; do
      case "$f" in *bradesco*) b='\x01';; *sofisa*) b='\x02';; *.txt) b='\x03';; *) b='\x00';; esac
      { printf "$b"; cat "$f"; } > "$seeds/$i-$(basename "$f")"; i=$((i+1))
    done
  fi
  echo "== $target: ${seconds}s"
  if ! (cd "$out" && ASAN_OPTIONS=detect_leaks=1 "./$target" "$corpus" "$seeds" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 2>&1 | tail -n 15); then
    status=1
  fi
done
exit $status
