#!/usr/bin/env bash
# The committed icons are what tools/intro/make_icon.py draws from the title's
# picture today: the SVG byte for byte, each PNG pixel for pixel (its size
# and its uncompressed rows, so that another zlib's compression does not
# count).  Exit 77 (skipped) without python3.
#
#   check_icons.sh SOURCE_DIR
set -uo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 "$src/tools/intro/make_icon.py" "$src/data/intro/picture1.xpm" "$scratch" || exit 1
python3 - "$scratch" "$src/data/icons" <<'PY'
import os
import struct
import sys
import zlib


def pixels(path):
    """IHDR and the uncompressed image rows of a PNG."""
    data = open(path, 'rb').read()
    pos, header, idat = 8, b'', b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = body
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    return header, zlib.decompress(idat)


drawn, committed = sys.argv[1], sys.argv[2]
status = 0
for name in sorted(os.listdir(drawn)):
    mine, theirs = os.path.join(drawn, name), os.path.join(committed, name)
    if not os.path.exists(theirs):
        same = False
    elif name.endswith('.png'):
        try:
            same = pixels(mine) == pixels(theirs)
        except (zlib.error, struct.error):
            same = False
    else:
        same = open(mine, 'rb').read() == open(theirs, 'rb').read()
    if not same:
        print(f'data/icons/{name} is not what make_icon.py draws: run it again')
        status = 1
sys.exit(status)
PY
