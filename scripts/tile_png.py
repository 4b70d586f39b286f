#!/usr/bin/env python3
"""Tiles same-sized game screenshots into one PNG sheet, with the standard library only.

Each input is cropped to the box given, optionally halved by 2x2 averaging, and labelled with its number in a
small pixel font; the pictures fill the rows left to right.
Usage: tile_png.py OUT.png COLUMNS X Y W H HALVE IN0.png IN1.png ...   (HALVE: 1 or 0)
(Reads the PNGs through `convert FILE ppm:-`, which the machine provides.)
"""
import struct
import subprocess
import sys
import zlib

DIGITS = {  # 3x5 glyphs, rows top to bottom
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def read_ppm(path):
    data = subprocess.run(["convert", path, "ppm:-"], check=True, capture_output=True).stdout
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[pos + 1:]


def tile(path, box, halve):
    w, h, px = read_ppm(path)
    x0, y0, cw, ch = box
    if not halve:
        return [bytearray(px[(y * w + x0) * 3:(y * w + x0 + cw) * 3]) for y in range(y0, y0 + ch)]
    out = []
    for y in range(y0, y0 + ch - 1, 2):
        a = px[(y * w + x0) * 3:(y * w + x0 + cw) * 3]
        b = px[((y + 1) * w + x0) * 3:((y + 1) * w + x0 + cw) * 3]
        row = bytearray()
        for x in range(0, cw - 1, 2):
            i = x * 3
            for c in range(3):
                row.append((a[i + c] + a[i + 3 + c] + b[i + c] + b[i + 3 + c] + 2) // 4)
        out.append(row)
    return out


def label(rows, text, scale=3):
    x = 8
    y = len(rows) - 5 * scale - 8
    # A light plate under the number, so it reads on dark backgrounds too.
    for yy in range(y - 4, y + 5 * scale + 4):
        rows[yy][(x - 4) * 3:(x + 4 * scale * len(text) + 3) * 3] = b"\xf4\xf4\xf4" * (4 * scale * len(text) + 7)
    for ch in text:
        for gy, line in enumerate(DIGITS[ch]):
            for gx, bit in enumerate(line):
                if bit != "1":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        px = (x + gx * scale + dx) * 3
                        rows[y + gy * scale + dy][px:px + 3] = b"\x33\x33\x4d"
        x += 4 * scale


def write_png(path, rows):
    h, w = len(rows), len(rows[0]) // 3
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    out, cols = sys.argv[1], int(sys.argv[2])
    box = tuple(int(v) for v in sys.argv[3:7])
    halve = sys.argv[7] == "1"
    tiles = []
    for n, path in enumerate(sys.argv[8:]):
        t = tile(path, box, halve)
        label(t, str(n))
        tiles.append(t)
    sheet = []
    for r in range(0, len(tiles), cols):
        group = tiles[r:r + cols]
        for y in range(len(group[0])):
            sheet.append(bytearray(b"".join(t[y] for t in group)))
    write_png(out, sheet)


if __name__ == "__main__":
    main()
