#!/usr/bin/env bash
# Starts the game the way an installed copy does: a per-user game folder
# holds the shipped data next to the player's own files (settings, saved
# games, halls of fame).  Shipped files are refreshed when the build has a
# newer copy; the player's files are never touched.
set -euo pipefail

build=${1:-build}
build=$(cd "$build" && pwd)
game_dir="${XDG_DATA_HOME:-$HOME/.local/share}/tovrin-trivia"

mkdir -p "$game_dir"
chmod 700 "$game_dir"
for shipped in "$build"/game/*; do
  [ -f "$shipped" ] || continue
  target="$game_dir/$(basename "$shipped")"
  if [ ! -e "$target" ] || [ "$shipped" -nt "$target" ]; then
    cp -p "$shipped" "$target"
    chmod 600 "$target"
  fi
done

cd "$game_dir"
if [ -x "$build/bin/intro" ]; then
  # The title ends with "Loading, Please Stand By..." and no line end; the
  # line end keeps that line intact when the game hands the terminal back.
  "$build/bin/intro" || true
  printf '\n'
fi
exec "$build/bin/trivia"
