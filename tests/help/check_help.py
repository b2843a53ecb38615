#!/usr/bin/env python3
"""Reads a help file on its own, without the game's reader, and checks it.

    check_help.py FILE [CATEGORY ...]

Prints the file as it reads it:
    topic NUMBER NAME            one line per index record, in order
    page NUMBER PAGE             where a page of a topic starts (from 1)
    text NUMBER PAGE LINE        a text line as shown, links as [[name]]
then one line per problem:
    missing category N           a CATEGORY given has no topic
    unresolved link NAME in N    a link names no topic (either case)
    bad ...                      the file breaks its format
and exits 1 when there was any problem.
"""
import struct
import sys

RECORD = struct.Struct("<H30sI")  # number, name, offset: 36 bytes
END_OF_INDEX = 0xFFFFFFFF
LINE_BYTES = 79


def lines_from(data, offset):
    """Lines from `offset` on, at most 79 bytes each with the line end."""
    pos = offset
    while pos < len(data):
        end = data.find(b"\n", pos, pos + LINE_BYTES)
        end = pos + LINE_BYTES if end < 0 else end + 1
        end = min(end, len(data))
        yield data[pos:end]
        pos = end


def shown(line):
    """The line as the window shows it, and its links."""
    text = line.rstrip(b"\r\n").decode("latin-1")
    out, links, i, name = "", [], 0, None
    while i < len(text):
        if text.startswith("^^", i):
            out += "^"
            if name is not None:
                name += "^"
            i += 2
            continue
        if text[i] == "^":
            if name is None:
                name = ""
                out += "[["
            else:
                links.append(name)
                name = None
                out += "]]"
        else:
            out += text[i]
            if name is not None:
                name += text[i]
        i += 1
    if name is not None:
        links.append(name)
    return out, links


def main(argv):
    data = open(argv[1], "rb").read()
    wanted = [int(a) for a in argv[2:]]
    problems = []
    first_end = data.find(b"\n", 0, LINE_BYTES)
    if not data[:2].upper() == b"*I" or first_end < 0:
        print("bad first line")
        return 1
    pos = first_end + 1
    index = []
    while pos + RECORD.size <= len(data):
        number, name, offset = RECORD.unpack_from(data, pos)
        pos += RECORD.size
        if offset == END_OF_INDEX:
            break
        if b"\0" not in name:
            problems.append("bad name field of topic %d (no zero)" % number)
        index.append((number, name.split(b"\0")[0].decode("latin-1"), offset))
    else:
        problems.append("bad index: no end record")
    names = {name.upper() for _, name, _ in index}
    for number, name, _ in index:
        print("topic %d %s" % (number, name))
    for number, name, offset in index:
        if offset >= len(data):
            problems.append("bad offset %d of topic %d" % (offset, number))
            continue
        page = 1
        print("page %d %d" % (number, page))
        for line in lines_from(data, offset):
            if not line.endswith(b"\n"):
                problems.append("bad line (over 78 bytes or no line end) in topic %d" % number)
            if line[:2].upper() == b"*E":
                break
            if line[:2].upper() == b"*P":
                page += 1
                print("page %d %d" % (number, page))
                continue
            text, links = shown(line)
            print("text %d %d %s" % (number, page, text))
            for link in links:
                if link.upper() not in names:
                    problems.append("unresolved link %s in %d" % (link, number))
    numbers = {number for number, _, _ in index}
    for category in wanted:
        if category not in numbers:
            problems.append("missing category %d" % category)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
