#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Does nothing when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config make
  libncurses-dev          # terminal output, keys, mouse
  libchafa-dev libglib2.0-dev   # title picture in the terminal
  libasound2-dev          # tones
  libgtest-dev libgmock-dev     # unit tests
  libvterm-dev            # end-to-end tests: an in-process terminal emulator
  ncurses-term            # end-to-end tests: terminfo entries of more terminals (mlterm)
  libbenchmark-dev libsqlite3-dev  # benchmarks (SQLite only as the peer)
  strace                  # benchmarks count system calls
  groff-base mandoc       # tests check the manual pages
  dpkg-dev                # make deb: dpkg-deb and dpkg-shlibdeps
)

missing=()
# `install-deps.sh fuzz`: also clang with libFuzzer, for `make fuzz`.
if [ "${1:-}" = fuzz ] &&
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
     clang++ -fsanitize=fuzzer -x c++ - -o /dev/null 2>/dev/null; then
  missing+=(clang libclang-rt-dev)
fi
for p in "${packages[@]}"; do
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
