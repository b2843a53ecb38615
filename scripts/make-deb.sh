#!/usr/bin/env bash
# Builds the Debian package of the game from a built copy:
#
#   scripts/make-deb.sh BUILD OUTDIR
#
# The files go under /usr as `make install PREFIX=/usr` puts them, manual
# pages compressed, with a copyright file and a changelog.  The runtime
# libraries the programs need become the package's dependencies through
# dpkg-shlibdeps.  The package is made with dpkg-deb, owned by root.
set -euo pipefail

build=$(cd "${1:?usage: make-deb.sh BUILD OUTDIR}" && pwd)
outdir=${2:?usage: make-deb.sh BUILD OUTDIR}
here=$(cd "$(dirname "$0")/.." && pwd)
package=tovrin-trivia
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "make-deb.sh: no project version in $build" >&2; exit 1; }
debversion=$version-1
arch=$(dpkg --print-architecture)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr --strip >/dev/null

# Documentation as Debian lays it out.
doc=$root/usr/share/doc/$package
mkdir -p "$doc"
cp "$here/scripts/deb/copyright" "$doc/copyright"
gzip -9n -c "$here/scripts/deb/changelog" >"$doc/changelog.Debian.gz"
mkdir -p "$root/usr/share/lintian/overrides"
grep -v '^#' "$here/scripts/deb/lintian-overrides" >"$root/usr/share/lintian/overrides/$package"
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} +

# Runtime dependencies, from the libraries the programs are linked with.
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/debian/control"
mapfile -t binaries < <(find "$root/usr" -type f -perm -u+x -exec sh -c 'head -c 4 "$1" | grep -q ELF' _ {} \; -print)
depends=$(cd "$work" && dpkg-shlibdeps -O "${binaries[@]}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')

installed_size=$(du -sk "$root/usr" | cut -f1)
mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$debversion/" -e "s/@ARCH@/$arch/" -e "s/@DEPENDS@/$depends/" \
    -e "s/@SIZE@/$installed_size/" "$here/scripts/deb/control.in" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -printf '%P\n' | sort | while read -r f; do md5sum "usr/$f"; done) \
  >"$root/DEBIAN/md5sums"

# Permissions as a package has them: folders and programs 755, the rest 644.
find "$root" -type d -exec chmod 755 {} +
find "$root/usr" -type f -exec chmod 644 {} +
chmod 755 "$root/usr/games/$package" "$root/usr/bin/"* "$root/usr/lib/games/$package/"*
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$outdir"
deb=$outdir/${package}_${debversion}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
