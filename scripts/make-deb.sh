#!/usr/bin/env bash
# Builds the Debian source and binary packages from debian/:
#
#   scripts/make-deb.sh WORK OUTDIR
#
# The checkout's files (what git tracks or would track: no build folders) are
# copied into WORK/tovrin-trivia-VERSION, where `dpkg-buildpackage -us -uc`
# runs, so that its results, which it writes next to the source folder, stay
# in WORK; they are then moved to OUTDIR: the .deb, its debug symbols, the
# .dsc and source tarball, .buildinfo and .changes.
set -euo pipefail

usage="usage: make-deb.sh WORK OUTDIR"
work=${1:?$usage}
outdir=${2:?$usage}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "make-deb.sh: $here is not a git checkout" >&2; exit 1; }

package=$(dpkg-parsechangelog -S Source)
version=$(dpkg-parsechangelog -S Version)
source_dir=$work/$package-$version

rm -rf "$work"
mkdir -p "$source_dir" "$outdir"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$source_dir"

(cd "$source_dir" && dpkg-buildpackage -us -uc)

for file in "$work"/*_"$version"*; do
  mv -f -- "$file" "$outdir/"
done
ls -1 "$outdir"/*_"$version"*
