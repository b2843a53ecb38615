#!/usr/bin/env bash
# Installs the Debian packages a task needs, by profile:
#
#   scripts/install-deps.sh [PROFILE]...
#
#   run      building and playing (`make`, `make run`, `make install`): the default
#   test     run, plus the test tools (`make test`)
#   bench    run, plus the benchmarks' libraries and tools (`make bench`)
#   deb      run, plus the Debian packaging tools (`make deb`)
#   desktop  the validators of the desktop entry and the AppStream file
#   fuzz     run, plus clang with libFuzzer (`make fuzz`)
#
# Does nothing when everything is already there; uses sudo when not root.
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config make
  libncurses-dev                # terminal output, keys, mouse
  libchafa-dev libglib2.0-dev   # title picture in the terminal
  libasound2-dev                # tones
)
desktop_packages=(desktop-file-utils appstream)
test_packages=(
  libgtest-dev libgmock-dev     # unit tests
  libvterm-dev                  # end-to-end tests: an in-process terminal emulator
  ncurses-term                  # end-to-end tests: terminfo entries of more terminals (mlterm)
  groff-base mandoc             # tests check the manual pages
  python3                       # tests check the committed icons against their script
  "${desktop_packages[@]}"      # tests validate the desktop entry and metainfo
)
bench_packages=(
  libbenchmark-dev libsqlite3-dev   # benchmarks (SQLite only as the peer)
  libvterm-dev                      # benchmarks that drive the real programs
  strace                            # benchmarks count system calls
)
deb_packages=(dpkg-dev debhelper lintian)

wanted=()
fuzz=no
[ $# -gt 0 ] || set -- run
for profile in "$@"; do
  case $profile in
    run) ;;
    test) wanted+=("${test_packages[@]}") ;;
    bench) wanted+=("${bench_packages[@]}") ;;
    deb) wanted+=("${deb_packages[@]}") ;;
    desktop) wanted+=("${desktop_packages[@]}"); continue ;;
    fuzz) fuzz=yes ;;
    *) echo "install-deps.sh: unknown profile '$profile' (run, test, bench, deb, desktop, fuzz)" >&2; exit 2 ;;
  esac
  wanted+=("${run_packages[@]}")
done

missing=()
# clang with libFuzzer, when it cannot build a fuzz target yet.
if [ $fuzz = yes ] &&
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null; then
  missing+=(clang libclang-rt-dev)
fi
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
