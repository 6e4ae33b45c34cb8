#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/dev.sh run    install what is missing, build, start the application
#   scripts/dev.sh test   install what is missing, build, run every test
#   scripts/dev.sh bench  install what is missing, build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-image-formats-plugins
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  xvfb xauth poppler-utils
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# VELLORIN_JOBS limits the parallel compile jobs (default: every core).
JOBS=${VELLORIN_JOBS:-$(nproc)}

build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$JOBS"
}

cmd=${1:-run}
case "$cmd" in
  run)
    install_missing
    build build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display: starting under xvfb-run (see README)."
      exec xvfb-run -a ./build/vellorin
    fi
    exec ./build/vellorin
    ;;
  test)
    install_missing
    # One build for the tests, with AddressSanitizer and UndefinedBehaviorSanitizer,
    # so every file reader and drawing path is checked for reads past the end
    # and undefined behaviour. No optimisation keeps the build short.
    build build-test -DVELLORIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=
    export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    ctest --test-dir build-test --output-on-failure --parallel "$JOBS" --timeout 600
    ;;
  bench)
    install_missing
    build build-bench -DVELLORIN_BUILD_BENCH=ON -DVELLORIN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    export QT_QPA_PLATFORM=offscreen
    ./build-bench/bench/vellorin_bench
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|bench" >&2
    exit 2
    ;;
esac
