"""Independent check of a question volume: reads the dBASE III table with a
parser of its own (Python standard library only) and compares it, field for
field, with the CSV source it was built from.

usage: check_volume.py VOLUME.ovl SOURCE.csv
"""
import csv
import struct
import sys

WIDTHS = [20, 55, 55, 55, 30, 30, 30, 30, 40, 40, 40, 40, 40, 40, 40]


def read_table(path):
    data = open(path, "rb").read()
    version, year, month, day, count, header_len, record_len = struct.unpack_from("<BBBBIHH", data, 0)
    assert version == 3, "version byte %d" % version
    assert 1 <= month <= 12 and 1 <= day <= 31, "date %d-%d-%d" % (1900 + year, month, day)
    fields = []
    at = 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        ftype = chr(data[at + 11])
        length = data[at + 16]
        fields.append((name, ftype, length))
        at += 32
    assert at + 1 == header_len, "header length %d, terminator at %d" % (header_len, at)
    assert [f[2] for f in fields] == WIDTHS, "field widths %s" % [f[2] for f in fields]
    assert all(f[1] == "C" for f in fields), "field types %s" % [f[1] for f in fields]
    assert record_len == 1 + sum(WIDTHS), "record length %d" % record_len
    assert len(data) == header_len + count * record_len + 1, "file size %d" % len(data)
    assert data[-1] == 0x1A, "end-of-file byte %d" % data[-1]
    records = []
    for r in range(count):
        raw = data[header_len + r * record_len:header_len + (r + 1) * record_len]
        assert raw[0:1] == b" ", "record %d deletion flag %r" % (r + 1, raw[0:1])
        pos, values = 1, []
        for _, _, length in fields:
            values.append(raw[pos:pos + length].decode("ascii"))
            pos += length
        records.append(values)
    return records


def main():
    ovl, source = sys.argv[1], sys.argv[2]
    records = read_table(ovl)
    with open(source, newline="", encoding="ascii") as f:
        rows = list(csv.reader(f))[1:]
    assert len(rows) == len(records) == 150, "%d rows, %d records" % (len(rows), len(records))
    for r, (row, record) in enumerate(zip(rows, records), start=1):
        for k, (text, stored) in enumerate(zip(row, record), start=1):
            assert stored == text.ljust(WIDTHS[k - 1]), "record %d field %d: %r != %r" % (r, k, stored, text)
    print("volume matches its source: %d records" % len(records))


if __name__ == "__main__":
    try:
        main()
    except AssertionError as e:
        print("mismatch: %s" % e)
        sys.exit(1)
