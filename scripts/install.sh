#!/usr/bin/env bash
# Installs a built copy of the game, and removes it again.
#
#   scripts/install.sh install   BUILD PREFIX [DESTDIR]
#   scripts/install.sh uninstall PREFIX [DESTDIR]
#
# install stages the build with `cmake --install` into a scratch folder, then
# copies every file into DESTDIR+PREFIX, noting in a manifest each file it
# wrote and each folder it had to make.  uninstall removes exactly those
# files, then those folders once they are empty, then the manifest: nothing
# the installation did not put there is ever removed.  Nothing is written
# outside DESTDIR+PREFIX.
set -euo pipefail

package=tovrin-trivia
manifest_rel=share/games/$package/install-manifest
stage=

die() { printf 'install.sh: %s\n' "$1" >&2; exit 1; }

prefix_path() {  # PREFIX DESTDIR -> the folder the files go to
  local prefix=$1 destdir=$2
  case $prefix in /*) ;; *) die "PREFIX must be an absolute path: $prefix" ;; esac
  printf '%s%s' "${destdir%/}" "${prefix%/}"
}

do_install() {
  local build=$1 prefix=$2 destdir=${3:-}
  [ -f "$build/cmake_install.cmake" ] || die "no build in $build"
  local root
  root=$(prefix_path "$prefix" "$destdir")
  [ -e "$root/$manifest_rel" ] && do_uninstall "$prefix" "$destdir"

  stage=$(mktemp -d)
  trap 'rm -rf "$stage"' EXIT
  DESTDIR=$stage cmake --install "$build" --prefix "$prefix" --strip >/dev/null
  local staged=$stage${prefix%/}

  # Folders above the files that do not exist yet (the prefix itself, in a
  # fresh DESTDIR) are made too, and noted so that uninstall can remove them.
  local -a above=()
  local dir=$root
  while [ ! -d "$dir" ]; do
    above+=("$dir")
    dir=$(dirname -- "$dir")
  done
  mkdir -p -- "$root"

  local -a made=() files=()
  while IFS= read -r -d '' dir; do
    dir=${dir#./}
    if [ ! -d "$root/$dir" ]; then
      mkdir -p "$root/$dir"
      made+=("$dir")
    fi
  done < <(cd "$staged" && find . -mindepth 1 -type d -print0 | sort -z)
  while IFS= read -r -d '' file; do
    file=${file#./}
    cp -P --preserve=mode "$staged/$file" "$root/$file"
    files+=("$file")
  done < <(cd "$staged" && find . \( -type f -o -type l \) -print0 | sort -z)

  {
    printf '# %s: what `make install` wrote under %s\n' "$package" "$prefix"
    for dir in "${above[@]}"; do printf 'above %s\n' "$dir"; done
    for dir in "${made[@]}"; do printf 'dir %s\n' "$dir"; done
    for file in "${files[@]}"; do printf 'file %s\n' "$file"; done
  } >"$root/$manifest_rel"
  printf 'Installed %d files under %s\n' "${#files[@]}" "$root"
}

do_uninstall() {
  local prefix=$1 destdir=${2:-}
  local root
  root=$(prefix_path "$prefix" "$destdir")
  local manifest=$root/$manifest_rel
  [ -f "$manifest" ] || die "nothing installed under $root (no $manifest_rel)"
  local -a dirs=() above=()
  local kind path
  while read -r kind path; do
    case $kind in
      file|dir) case $path in ''|/*|..|../*|*/../*|*/..) die "bad manifest line: $kind $path" ;; esac ;;
      above) case $root in "$path"|"$path"/*) ;; *) die "bad manifest line: $kind $path" ;; esac ;;
    esac
    case $kind in
      file) rm -f -- "$root/$path" ;;
      dir) dirs+=("$path") ;;
      above) above+=("$path") ;;
    esac
  done <"$manifest"
  rm -f -- "$manifest"
  # Folders the installation made, deepest first, when nothing else is in them.
  local i
  for ((i = ${#dirs[@]} - 1; i >= 0; i--)); do
    rmdir -- "$root/${dirs[i]}" 2>/dev/null || true
  done
  for dir in "${above[@]}"; do
    rmdir -- "$dir" 2>/dev/null || true
  done
  printf 'Removed %s from %s\n' "$package" "$root"
}

case ${1:-} in
  install) [ $# -ge 3 ] || die "usage: install.sh install BUILD PREFIX [DESTDIR]"; do_install "$2" "$3" "${4:-}" ;;
  uninstall) [ $# -ge 2 ] || die "usage: install.sh uninstall PREFIX [DESTDIR]"; do_uninstall "$2" "${3:-}" ;;
  *) die "usage: install.sh install BUILD PREFIX [DESTDIR] | uninstall PREFIX [DESTDIR]" ;;
esac
