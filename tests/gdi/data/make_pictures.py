#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the small pictures the GDI tests load: 4-bit bitmaps, a cursor and an icon.

Run from this folder; the output is committed, so the tests need no Python.
"""
import struct

# The 16 colours of the classic display palette.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, DKRED, DKGREEN, GREEN, BLUE, CYAN, WHITE, YELLOW = 0, 1, 2, 10, 12, 14, 15, 11


def palette_bytes(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def rows_4bit(pixels, width):
    out = b""
    for row in reversed(pixels):  # bottom-up
        line = bytearray()
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            line.append((hi << 4) | lo)
        while len(line) % 4:
            line.append(0)
        out += bytes(line)
    return out


def write_bmp4(name, pixels):
    height, width = len(pixels), len(pixels[0])
    bits = rows_4bit(pixels, width)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(bits), 2835, 2835, 16, 16)
    offset = 14 + 40 + 64
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    with open(name, "wb") as f:
        f.write(header + info + palette_bytes(PALETTE) + bits)


def mask_rows(mask, width):
    out = b""
    for row in reversed(mask):
        line = bytearray((width + 7) // 8)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        while len(line) % 4:
            line.append(0)
        out += bytes(line)
    return out


def dib_1bit(pixels, mask):
    height, width = len(pixels), len(pixels[0])
    colour = mask_rows(pixels, width)  # index 1 = white
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    return info + palette_bytes([(0, 0, 0), (255, 255, 255)]) + colour + mask_rows(mask, width)


def dib_32bit(pixels):
    height, width = len(pixels), len(pixels[0])
    colour = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(pixels) for (r, g, b, a) in row)
    info = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return info + colour + mask_rows([[0] * width] * height, width)


def write_dir(name, kind, entries):
    """entries: (width, height, word1, word2, data); word1/word2 are planes/bits or the hot spot."""
    head = struct.pack("<HHH", 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    table, blobs = b"", b""
    for (w, h, a, b, data) in entries:
        table += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, a, b, len(data), offset + len(blobs))
        blobs += data
    with open(name, "wb") as f:
        f.write(head + table + blobs)


# shapes.bmp, 16 x 12: a black frame split by a black wall into a left room (land green with a dark
# green and a white pixel inside) and a right room (cyan); a yellow corner outside the frame.
shapes = [[YELLOW] * 16 for _ in range(12)]
for y in range(1, 11):
    for x in range(1, 15):
        edge = y in (1, 10) or x in (1, 14) or x == 8
        shapes[y][x] = BLACK if edge else (GREEN if x < 8 else CYAN)
shapes[4][4] = DKGREEN
shapes[6][5] = WHITE
write_bmp4("shapes.bmp", shapes)

# Pattern8.bmp, 8 x 8: every pixel a different mix, so that any misalignment shows.
pattern = [[(x + 2 * y) % 16 for x in range(8)] for y in range(8)]
write_bmp4("Pattern8.bmp", pattern)

# cross.cur, 32 x 32: a white crosshair with a black outline, hot spot (14, 14).
size = 32
pix = [[0] * size for _ in range(size)]
mask = [[1] * size for _ in range(size)]
for i in range(2, 28):
    for (x, y) in ((i, 14), (14, i)):
        pix[y][x] = 1
        mask[y][x] = 0
for i in range(2, 28):
    for (x, y) in ((i, 13), (i, 15), (13, i), (15, i)):
        if mask[y][x]:
            pix[y][x] = 0
            mask[y][x] = 0
write_dir("cross.cur", 2, [(32, 32, 14, 14, dib_1bit(pix, mask))])

# app.ico: a 16 x 16 1-bit picture and a 32 x 32 32-bit picture (red with a transparent border).
small_pix = [[1 if (x + y) % 2 else 0 for x in range(16)] for y in range(16)]
small_mask = [[0] * 16 for _ in range(16)]
big = [[(200, 0, 0, 255) if 1 <= x <= 30 and 1 <= y <= 30 else (0, 0, 0, 0) for x in range(32)] for y in range(32)]
write_dir("app.ico", 1, [(16, 16, 1, 1, dib_1bit(small_pix, small_mask)), (32, 32, 1, 32, dib_32bit(big))])
