#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   scripts/dev.sh run    install what is missing, build, start the application
#   scripts/dev.sh test   install what is missing, check the folder includes,
#                         build, run every test
#   scripts/dev.sh bench  install what is missing, build, run the benchmarks
#   scripts/dev.sh bench --many-fonts
#                         the start-up benchmarks with ~1,500 font families
#   scripts/dev.sh fuzz [seconds]
#                         install what is missing, build the fuzz harnesses with
#                         clang and run each for that many seconds (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-image-formats-plugins qt6-translations-l10n
  libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  xvfb xauth poppler-utils
  clang-14 libclang-rt-14-dev
  python3
)
# The tests also run with a second maker's copies of common fonts installed
# (Debian's URW fonts come with ghostscript): the font database then lists
# such a family once per maker.
# strace watches or holds the real program's system calls in five tests of
# it (a start made while it quits, connections held open to it, a write
# killed at each of its steps, a lock whose first flock() fails, a start
# that opens no system-wide list of locks); they skip, saying why, where
# strace is missing.
TEST_PACKAGES=(fonts-urw-base35 strace)

# Installs what is missing of PACKAGES and of any package named as argument.
install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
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

# The libFuzzer harnesses of fuzz/, in their own clang build.
build_fuzz() {
  local cxx=clang++
  command -v "$cxx" >/dev/null || cxx=clang++-14
  # Strict messages: an input that leads to a selector no receiver answers
  # stops the harness, as a crash the fuzzer keeps.
  build build-fuzz -DVELLORIN_BUILD_FUZZ=ON -DVELLORIN_BUILD_TESTS=OFF -DVELLORIN_STRICT_MESSAGES=ON \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g"
}

# Runs every harness for $1 seconds, $JOBS at a time. New inputs go to
# build-fuzz/fuzz/work/NAME (the seeds in fuzz/corpus/NAME stay as they are),
# crashing inputs to build-fuzz/fuzz/artifacts/. Fails when any harness found
# something.
run_fuzzers() {
  local seconds=$1 out=build-fuzz/fuzz
  mkdir -p "$out/work" "$out/artifacts" "$out/logs"
  # Leak detection on: a harness must free what it makes (or keep it
  # reachable); only the system libraries' own leaks are suppressed.
  export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
         LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan-suppressions.txt:print_suppressions=0" \
         UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  local names
  names=$(grep -v '^$' "$out/fuzzers.txt")
  # shellcheck disable=SC2016
  if ! printf '%s\n' $names | xargs -P "$JOBS" -I{} sh -c '
      name=$1; seconds=$2; out=$3
      mkdir -p "$out/work/$name"
      mkdir -p "fuzz/corpus/$name"
      if "$out/$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
           -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
           "$out/work/$name" "fuzz/corpus/$name" >"$out/logs/$name.log" 2>&1; then
        echo "$name: $(grep -E "^#[0-9]+.*(DONE|pulse|NEW|REDUCE|INITED)" "$out/logs/$name.log" | tail -1)"
      else
        echo "$name: FAILED, see $out/logs/$name.log"; tail -40 "$out/logs/$name.log"; exit 1
      fi' _ {} "$seconds" "$out"; then
    return 1
  fi
}

# Runs a pass of the tests ($1 names it; the command follows) with a
# temporary folder (TMPDIR) of its own, made in the one the command was
# given: a pass that leaves anything there fails, naming it, and the folder
# goes either way. Where nobody else may read the outer folder, the pass's
# is reachable (0711) so that the tests' ordinary user (tests/OrdinaryUser.h)
# can be given a folder in it.
PASS_TMPDIR=""
run_pass() {
  local name=$1; shift
  PASS_TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/vellorin-tests.XXXXXX") || return 1
  chmod 0711 "$PASS_TMPDIR" || return 1
  local status=0
  TMPDIR=$PASS_TMPDIR "$@" || status=$?
  python3 scripts/test-run.py left "$name" "$PASS_TMPDIR" || status=1
  remove_pass_tmpdir
  return $status
}

# Removes the pass's folder, whatever is in it (folders its owner may not
# write included), never leaving its file system.
remove_pass_tmpdir() {
  if [ -n "$PASS_TMPDIR" ] && [ -d "$PASS_TMPDIR" ]; then
    chmod -R u+rwX "$PASS_TMPDIR" 2>/dev/null || true
    rm -rf --one-file-system "$PASS_TMPDIR"
  fi
  PASS_TMPDIR=""
}

# What the test command knows of its run once the passes are over: each
# case that skipped, with why, and the X servers the tests ran, whose files
# in /tmp they must not leave (scripts/test-run.py).
RUN_STATE=build-test/test-run
finish_test_run() {
  local status=$1
  python3 scripts/test-run.py x-servers "$RUN_STATE/x-servers" || status=1
  python3 scripts/test-run.py skipped "ctest=$RUN_STATE/skipped-ctest" \
    "locale pass=$RUN_STATE/skipped-locale" "memory-reuse pass=$RUN_STATE/skipped-reuse"
  exit "$status"
}

# The suites run a second time with freed memory reused at once (see test).
REUSE_TESTS='BinaryPlist.*:KeyedArchive.*:CocoaSerialize.*:FontCache.*:BinaryStreams.*:Files.*:DesignValues.*:Enigma*:DataSetFile*:PrintSetupFile*:AnniversaryFile*:AppPreferenceFile*'

# The suites run a second time under the Japanese locale (see test).
LOCALE_TESTS='QtDialogsJapanese*:FileDialogColumns*:Font*:*Window*:Window*:MainWindow*:Settings*:Preview*:Page*:DayCells*:MonthPage*:MiniCalendars*:FloppyPage*:PopupCocoa*:ShowDesign*'

cmd=${1:-run}
case "$cmd" in
  run)
    install_missing
    # Only the program: the test suite has its own build (test).
    build build -DVELLORIN_BUILD_TESTS=OFF
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      # A fixed authority file, so a screenshot can be taken from another
      # shell (see README); xvfb-run picks the first free display from :99.
      auth="${XDG_RUNTIME_DIR:-$HOME}/.vellorin-xvfb-auth"
      echo "No display: starting under xvfb-run (see README)."
      # Ctrl+C signals the terminal's whole foreground process group, and
      # Xvfb, which xvfb-run starts in that same group, dies on it at once:
      # the program meets the signal and the loss of its display together,
      # writes its files once whichever comes first, and ends with status 0
      # (docs/signals.md). With job control (sh -m, only with a terminal)
      # xvfb-run starts Xvfb in a process group of its own and hands the
      # terminal to the program alone, which then ends through its normal
      # shutdown; xvfb-run stops Xvfb afterwards.
      monitor=""
      if [ -t 0 ]; then monitor="-m"; fi
      exec sh $monitor "$(command -v xvfb-run)" -a -f "$auth" sh -c \
        'echo "Xvfb display: $DISPLAY  authority file: $XAUTHORITY"; exec ./build/vellorin'
    fi
    exec ./build/vellorin
    ;;
  test)
    install_missing "${TEST_PACKAGES[@]}"
    # Folders depend one way: a circle of includes between them fails the run
    # before anything is built.
    python3 scripts/include-graph.py
    # One build for the tests, with AddressSanitizer and UndefinedBehaviorSanitizer,
    # so every file reader and drawing path is checked for reads past the end
    # and undefined behaviour. No optimisation keeps the build short. Strict
    # messages: a selector its receiver does not answer stops the test there,
    # naming the class and the selector.
    build build-test -DVELLORIN_SANITIZE=ON -DVELLORIN_STRICT_MESSAGES=ON -DCMAKE_BUILD_TYPE=
    # The program carries no test code: the executable holds no symbol of the
    # test-support library (tests/support), which only tests link.
    python3 scripts/no-test-code.py build-test
    # Names kept in one place (page-setup keys, toolbar tags, the window's
    # controls) are not spelled again elsewhere in the program.
    python3 scripts/spelled-once.py
    export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
    # Each pass has a temporary folder of its own, which it must leave
    # empty; the run's own notes are kept beside the build, and the passes
    # that end early still have them read (finish_test_run).
    rm -rf "$RUN_STATE"
    mkdir -p "$RUN_STATE"
    export VELLORIN_TEST_X_SERVERS=$PWD/$RUN_STATE/x-servers
    trap remove_pass_tmpdir EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    VELLORIN_SKIPPED_CASES=$PWD/$RUN_STATE/skipped-ctest \
      run_pass "ctest" ctest --test-dir build-test --output-on-failure --parallel "$JOBS" --timeout 600 \
      || finish_test_run 1
    # The font, window and page tests once more under the users' own locale,
    # as their desktop sets it (generated or not): fontconfig then gives
    # Japanese fonts their Japanese names ("IPAゴシック" for IPAGothic).
    VELLORIN_SKIPPED_CASES=$PWD/$RUN_STATE/skipped-locale \
      run_pass "The locale pass" \
      env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANGUAGE -u FC_LANG LANG=ja_JP.UTF-8 \
      ./build-test/tests/vellorin_tests --gtest_brief=1 --gtest_filter="$LOCALE_TESTS" \
      || finish_test_run 1
    # AddressSanitizer holds freed memory back before handing it out again,
    # which hides a fault the plain builds show: an object still known by the
    # address of one already freed. The tests of the file writers and readers
    # run once more with freed memory reused at once, as a plain build does.
    VELLORIN_SKIPPED_CASES=$PWD/$RUN_STATE/skipped-reuse \
      ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=0:thread_local_quarantine_size_kb=0 \
      run_pass "The memory-reuse pass" ./build-test/tests/vellorin_tests --gtest_brief=1 \
      --gtest_filter="$REUSE_TESTS" \
      || finish_test_run 1
    # A short run of every fuzz harness over its seeds and a little beyond.
    build_fuzz
    run_pass "The fuzz harnesses" run_fuzzers "${VELLORIN_FUZZ_SMOKE_SECONDS:-5}" || finish_test_run 1
    finish_test_run 0
    ;;
  fuzz)
    install_missing
    build_fuzz
    run_fuzzers "${2:-60}"
    ;;
  bench)
    install_missing
    build build-bench -DVELLORIN_BUILD_BENCH=ON -DVELLORIN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    export QT_QPA_PLATFORM=offscreen
    if [ "${2:-}" = "--many-fonts" ]; then
      # About 1,500 font families (Debian's Noto fonts) beside IPA Gothic,
      # unpacked into the build folder and seen through a private fontconfig
      # configuration only: nothing is installed on the machine.
      fonts=$PWD/build-bench/fonts
      if [ ! -d "$fonts/root" ]; then
        mkdir -p "$fonts/debs"
        (cd "$fonts/debs" && apt-get download fonts-noto-core fonts-noto-extra)
        for deb in "$fonts"/debs/*.deb; do dpkg -x "$deb" "$fonts/root"; done
      fi
      cat >"$fonts/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$fonts/root/usr/share/fonts</dir>
  <dir>/usr/share/fonts/opentype/ipafont-gothic</dir>
  <cachedir>$fonts/cache</cachedir>
</fontconfig>
CONF
      export FONTCONFIG_FILE=$fonts/fonts.conf
      exec ./build-bench/bench/vellorin_bench --benchmark_filter=StartUp
    fi
    ./build-bench/bench/vellorin_bench
    ;;
  *)
    echo "usage: scripts/dev.sh run|test|bench|fuzz [seconds]" >&2
    exit 2
    ;;
esac
