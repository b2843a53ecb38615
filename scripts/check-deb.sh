#!/usr/bin/env bash
# Checks the Debian package as a packager and a player would meet it:
#
#   scripts/check-deb.sh [SCRATCH]
#
# 1. clones the committed checkout twice (two different folders) and runs
#    `make deb` in each, without a compiler cache, then compares the .deb
#    files byte for byte (reproducible builds);
# 2. runs lintian --pedantic -E -I on the packages (.deb and .dsc): no error,
#    no warning allowed; prints what remains;
# 3. validates the desktop entry and the AppStream file as packaged;
# 4. installs the package with apt (which pulls in missing libraries), runs
#    `tovrin-trivia --version`, plays briefly in a pseudo-terminal (title,
#    main menu, quit) with a fresh game folder, then purges the package and
#    checks that nothing of it is left.
# Step 4 changes the system: it needs root (or sudo).  Takes a few minutes.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
scratch=${1:-$(mktemp -d /tmp/check-deb.XXXXXX)}
mkdir -p "$scratch"
sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
failures=0
step() { printf '\n== %s\n' "$*"; }
fail() { printf 'FAILED: %s\n' "$*"; failures=$((failures + 1)); }

bash "$here/scripts/install-deps.sh" deb desktop

commit=$(git -C "$here" rev-parse HEAD)
step "two builds from ${commit:0:12}"
for copy in one two; do
  rm -rf "${scratch:?}/$copy"
  git clone -q "$here" "$scratch/$copy"
  git -C "$scratch/$copy" checkout -q --detach "$commit"
  # A compiler cache would hand the second build the first one's objects.
  (cd "$scratch/$copy" &&
     env -u CMAKE_CXX_COMPILER_LAUNCHER -u CMAKE_C_COMPILER_LAUNCHER make deb >"$scratch/$copy.log" 2>&1) ||
    { tail -30 "$scratch/$copy.log"; echo "make deb failed in $scratch/$copy"; exit 1; }
done
for deb in "$scratch"/one/dist/*.deb; do
  name=${deb##*/}
  if cmp -s "$deb" "$scratch/two/dist/$name"; then
    echo "identical: $name ($(sha256sum <"$deb" | cut -c1-16)...)"
  else
    fail "$name differs between the two builds"
  fi
done

step "lintian --pedantic -E -I"
lintian --pedantic -E -I --tag-display-limit 0 "$scratch"/one/dist/*.changes 2>/dev/null | tee "$scratch/lintian.txt"
if grep -q '^[EW]: ' "$scratch/lintian.txt"; then fail "lintian reports errors or warnings"; fi

step "desktop entry and AppStream file as packaged"
root=$scratch/unpacked
rm -rf "$root"
dpkg-deb -x "$scratch"/one/dist/tovrin-trivia_*_*.deb "$root"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop entry"
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "metainfo"

step "install, play, purge"
deb=$(ls "$scratch"/one/dist/tovrin-trivia_*_*.deb)
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
/usr/games/tovrin-trivia --version
home=$scratch/home
mkdir -p "$home"
# A short play in a pseudo-terminal of 80 x 25 (script(1)): the title, any
# key, the main menu, Q to quit.
if (sleep 3; printf ' '; sleep 2; printf 'q'; sleep 2) |
     HOME=$home TERM=xterm-256color timeout 60 script -qec "stty rows 25 cols 80; /usr/games/tovrin-trivia" /dev/null \
       >"$scratch/play.out" 2>&1; then
  echo "played: the title, the main menu, quit"
else
  fail "the installed game did not start and quit cleanly (its output: $scratch/play.out)"
fi
ls -l "$home/.local/share/tovrin-trivia" || :
[ -f "$home/.local/share/tovrin-trivia/tgvf1.ovl" ] || fail "the launcher made no game folder"
[ -f "$home/.local/share/tovrin-trivia/tgvf1.def" ] || fail "the game made no settings file"
if /usr/bin/tovrin-trivia-questions dump /usr/share/games/tovrin-trivia/tgvf1.ovl >"$scratch/volume.csv"; then
  echo "the installed volume holds $(($(wc -l <"$scratch/volume.csv") - 1)) question rows"
else
  fail "the installed data tool cannot read the installed volume"
fi
dpkg -L tovrin-trivia >"$scratch/installed.txt"
$sudo dpkg --purge tovrin-trivia >/dev/null
# Libraries apt pulled in stay (apt autoremove takes them); nothing of the
# package itself may.
left=$( (while IFS= read -r path; do
           [ -e "$path" ] && [ ! -d "$path" ] && echo "$path"
         done <"$scratch/installed.txt"
         find /usr /etc /var/lib/dpkg/info -xdev -path '*tovrin*' 2>/dev/null) | sort -u)
if [ -z "$left" ]; then
  echo "purged: nothing left behind ($(wc -l <"$scratch/installed.txt") paths checked)"
else
  printf '%s\n' "$left"
  fail "files left behind after purge (above)"
fi

step "result"
if [ $failures -eq 0 ]; then echo "all checks passed"; else echo "$failures check(s) failed"; exit 1; fi
