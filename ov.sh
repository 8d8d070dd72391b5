#!/usr/bin/env bash
# Orvane client: install build dependencies, build, run, and test.
#   ./ov.sh deps    install the Debian 12 packages the build and the tests need
#   ./ov.sh run     build a Release build and start the client
#   ./ov.sh test    build and run every test: Release, g++ ASan+UBSan, and the fuzz targets
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
jobs=$(nproc)

packages=(
  build-essential cmake ninja-build ccache clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libssl-dev
  libsquish-dev
  libsdl2-dev
  libjpeg62-turbo-dev imagemagick netpbm libstb-dev
  libturbojpeg0-dev
)

deps() {
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

configure() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
}

run() {
  configure build/release -DCMAKE_BUILD_TYPE=Release
  ninja -C build/release Ov
  exec build/release/bin/Ov "$@"
}

fuzz_seeds() { # runs each fuzz target briefly over its seed inputs
  local dir=$1 t name corpus
  while IFS='|' read -r name corpus; do
    [ -n "$name" ] || continue
    t="$dir/bin/$name"
    local work; work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzz: $name"
    "$t" -max_total_time=10 -rss_limit_mb=4096 -timeout=10 "$work" >"$dir/$name.log" 2>&1 \
      || { tail -40 "$dir/$name.log"; rm -rf "$work"; return 1; }
    rm -rf "$work"
  done < "$dir/fuzz-targets.txt"
}

passed=0 failed=0
count_ctest() { # adds the counts of a ctest summary read from stdin
  local line
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' | tail -1 || true)
  [ -n "$line" ] || return 0
  local f n
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  n=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + n - f)); failed=$((failed + f))
}

test_all() {
  local fail=0 summary=()
  export CTEST_OUTPUT_ON_FAILURE=1
  if Tools/CheckWalls/CheckWalls.sh; then summary+=("walls: passed"); else summary+=("walls: FAILED"); fail=1; fi
  configure build/release -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=ON -DOV_WERROR=ON -DOV_BENCH=ON
  ninja -C build/release
  if ctest --test-dir build/release -j"$jobs" | tee build/release/ctest.log; then summary+=("release: passed"); else summary+=("release: FAILED"); fail=1; fi
  count_ctest < build/release/ctest.log

  # Warnings are enforced by the Release build; GCC reports false positives under the sanitizers.
  configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOV_SANITIZE=address,undefined
  ninja -C build/asan
  if ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build/asan -j"$jobs" | tee build/asan/ctest.log; then summary+=("asan+ubsan: passed"); else summary+=("asan+ubsan: FAILED"); fail=1; fi
  count_ctest < build/asan/ctest.log

  configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DOV_TESTS=OFF -DOV_FUZZ=ON -DOV_SANITIZE=address,undefined
  ninja -C build/fuzz
  if fuzz_seeds build/fuzz; then summary+=("fuzz: passed"); else summary+=("fuzz: FAILED"); fail=1; fi

  printf '%s\n' "${summary[@]}"
  echo "ctest: $passed passed, $failed failed"
  return $fail
}

case "${1:-}" in
  deps) deps ;;
  run) shift; run "$@" ;;
  test) test_all ;;
  *) echo "usage: $0 deps|run|test" >&2; exit 2 ;;
esac
