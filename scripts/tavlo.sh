#!/usr/bin/env bash
# Set-up, build, run and test in one place.
#   scripts/tavlo.sh run    install what is missing, build a Release build, start the program
#   scripts/tavlo.sh test   install what is missing, build, run every test through CTest
#   scripts/tavlo.sh clang  build the whole tree and the fuzzers with clang in build-clang/ (by hand:
#                           it takes as long as the build itself, so the test command leaves it out)
#   scripts/tavlo.sh sanitize  build with clang under AddressSanitizer and UndefinedBehaviorSanitizer
#                           in build-sanitize/ and run every test as the test command does (by hand:
#                           it takes far longer than the test command)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev
  qt6-qpa-plugins fonts-dejavu-core
  xvfb xauth xdotool imagemagick locales
  libsimpleini-dev libcurl4-openssl-dev zlib1g-dev libjpeg62-turbo-dev
  libgtest-dev libbenchmark-dev
  qt6-translations-l10n
  libgedcom-perl openssl
  xdg-utils
)
# Only the tests need these: saved family books are opened in a real word
# processor and its PDF pages drawn as pictures. Ghostscript's fonts come in
# with any printer set-up and list their families with foundry tags
# ("C059 [urw]"); the tests always run beside them.
# The window tests also run once under a real window manager on a virtual
# screen (scripts/under_window_manager.sh), where windows get their frames.
test_packages=(libreoffice-writer-nogui poppler-utils fonts-urw-base35 openbox x11-utils)

install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

jobs="$(nproc 2>/dev/null || echo 2)"

build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$jobs"
}

# The tests check the program's formats under a German locale.
ensure_german_locale() {
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  fi
}

# Runs every test of a build folder: each test binary once as a whole, in its
# own folder as CTest runs it (a test that leaves a window, a timer or a
# setting behind then breaks the next one), then CTest, a process per test,
# last so that its summary closes the output. The window-manager tests
# (*_wm_tests) need a display of their own: CTest runs them whole through
# scripts/under_window_manager.sh. Arguments: the folder, the
# seconds one whole binary may take, the seconds one CTest test may take.
run_suite() {
  cd "$1"
  export WHOLE_TIMEOUT="$2"
  find . -name '*_tests' ! -name '*_wm_tests' -type f -perm -u+x -print0 | sort -z |
    xargs -0 -P "$jobs" -I{} bash -c 'cd "$(dirname "$1")" &&
      if QT_QPA_PLATFORM=offscreen timeout "$WHOLE_TIMEOUT" "./$(basename "$1")" --gtest_brief=1 >"$(basename "$1").whole.log" 2>&1;
      then echo "whole process passed: $1"; else cat "$(basename "$1").whole.log"; echo "whole process FAILED: $1"; exit 1; fi' _ {}
  QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure --timeout "$3"
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    build
    shift
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
      exec ./build/bin/tavlo "$@"
    fi
    echo "No display found: starting the program on a virtual display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" ./build/bin/tavlo "$@"
    ;;
  test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    ensure_german_locale
    build
    run_suite build 1200 600
    ;;
  clang)
    install_missing "${packages[@]}" clang
    CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVLO_FUZZ=ON >/dev/null
    cmake --build build-clang -j "$jobs"
    ;;
  sanitize)
    install_missing "${packages[@]}" "${test_packages[@]}" clang
    ensure_german_locale
    # -O1 keeps the stacks readable at a bearable speed; any undefined
    # behaviour stops the test at once with its stack.
    sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS="$sanitizers" \
      -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
      -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers" -DTAVLO_TESTS=ON >/dev/null
    cmake --build build-sanitize -j "$jobs"
    # Only third-party libraries' own leaks are suppressed (scripts/lsan.supp);
    # a leak in the program fails its test. clang 14's leak check misreads
    # the dynamic thread-local blocks of Debian 12's C library and crashes at
    # the end of some tests; it does not track them (intercept_tls_get_addr=0).
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    run_suite build-sanitize 3600 1800
    ;;
  *)
    echo "usage: scripts/tavlo.sh run|test|clang|sanitize" >&2
    exit 2
    ;;
esac
