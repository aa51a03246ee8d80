#!/usr/bin/env python3
"""Draws the preview window's 25 tool-bar images (16 x 16 each, left to right
in one 400 x 16 24-bit bitmap), packs the bitmap as a gzip member whose time
field carries the Adler-32 of the bitmap (the form the resource decoder reads)
and writes it as a C++ byte array to PreviewStrip.inc."""
import struct, zlib, sys, os

W, H, N = 400, 16, 25
BG = (255, 0, 255)          # the transparent colour of every cell
px = [[BG] * W for _ in range(H)]

def put(c, x, y, col):
    if 0 <= x < 16 and 0 <= y < 16:
        px[y][c * 16 + x] = col

def rect(c, x0, y0, x1, y1, col, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge: put(c, x, y, col)
            elif fill: put(c, x, y, fill)

def line(c, x0, y0, x1, y1, col):
    n = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(n + 1):
        put(c, round(x0 + (x1 - x0) * i / max(n, 1)), round(y0 + (y1 - y0) * i / max(n, 1)), col)

def tri(c, pts, col):
    xs = [p[0] for p in pts]; ys = [p[1] for p in pts]
    def inside(x, y):
        (x1, y1), (x2, y2), (x3, y3) = pts
        d = (y2 - y3) * (x1 - x3) + (x3 - x2) * (y1 - y3)
        a = ((y2 - y3) * (x - x3) + (x3 - x2) * (y - y3)) / d
        b = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / d
        return a >= -0.01 and b >= -0.01 and 1 - a - b >= -0.01
    for y in range(min(ys), max(ys) + 1):
        for x in range(min(xs), max(xs) + 1):
            if inside(x, y): put(c, x, y, col)

K, G, D, Wh = (0, 0, 0), (128, 128, 128), (64, 64, 64), (255, 255, 255)
B, R, Y, Gr = (0, 0, 160), (200, 0, 0), (240, 200, 40), (0, 140, 0)

def page(c):
    rect(c, 3, 1, 12, 14, D, Wh)
    for y in (4, 6, 8, 10): line(c, 5, y, 10, y, G)

def printer(c):
    rect(c, 4, 1, 11, 6, D, Wh); rect(c, 1, 6, 14, 11, D, (192, 192, 192)); rect(c, 4, 10, 11, 14, D, Wh)
    put(c, 12, 8, Gr)

def folder(c):
    rect(c, 1, 4, 14, 13, D, Y); rect(c, 1, 2, 6, 4, D, Y)

def disk(c):
    rect(c, 1, 1, 14, 14, D, B); rect(c, 4, 1, 11, 6, D, Wh); rect(c, 4, 9, 11, 14, D, (192, 192, 192))

def magnifier(c, sign=None):
    rect(c, 2, 2, 9, 9, D, Wh); line(c, 9, 9, 14, 14, D); line(c, 10, 9, 14, 13, D)
    if sign in ('+', '-'): line(c, 4, 5, 7, 5, K); line(c, 4, 6, 7, 6, K)
    if sign == '+': line(c, 5, 3, 5, 8, K); line(c, 6, 3, 6, 8, K)

def arrow(c, direction, bar=False):
    if direction == 'l': tri(c, [(11, 3), (11, 12), (5, 8)], B)
    else: tri(c, [(4, 3), (4, 12), (10, 8)], B)
    if bar: (rect(c, 3, 3, 4, 12, B, B) if direction == 'l' else rect(c, 11, 3, 12, 12, B, B))

# Each cell by the command it stands for, at the index the preview's buttons
# and menus use (TfrxPreviewImage in report/Resources.h).
cells = {
    0: folder,                                                               # open
    1: disk,                                                                 # save
    2: printer,                                                              # print
    3: lambda c: (page(c), tri(c, [(9, 7), (14, 10), (9, 13)], Gr)),         # export
    4: magnifier,                                                            # find
    5: lambda c: [rect(c, x, y, x + 5, y + 5, D, Wh) for x in (1, 9) for y in (1, 9)],   # thumbnails
    6: lambda c: magnifier(c, '='),                                          # zoom
    7: lambda c: (page(c), rect(c, 5, 3, 10, 12, R)),                        # page settings
    8: lambda c: arrow(c, 'l', True),                                        # first page
    9: lambda c: arrow(c, 'l'),                                              # prior page
    10: lambda c: arrow(c, 'r'),                                             # next page
    11: lambda c: arrow(c, 'r', True),                                       # last page
    12: lambda c: ([rect(c, 1, y, 3, y + 2, D, Y) for y in (1, 6, 11)], [line(c, 6, y + 1, 14, y + 1, K) for y in (1, 6, 11)]),  # outline
    13: lambda c: (rect(c, 3, 3, 12, 12, D, Wh), line(c, 5, 7, 10, 7, K)),   # collapse all
    14: lambda c: (rect(c, 3, 3, 12, 12, D, Wh), line(c, 5, 7, 10, 7, K), line(c, 7, 5, 7, 10, K)),  # expand all
    15: lambda c: magnifier(c, '+'),                                         # zoom in
    16: lambda c: magnifier(c, '-'),                                         # zoom out
    17: lambda c: (line(c, 3, 3, 12, 12, R), line(c, 12, 3, 3, 12, R), line(c, 4, 3, 12, 11, R)),  # close
    18: lambda c: (page(c), line(c, 4, 13, 11, 13, B)),                      # page number
    19: lambda c: (rect(c, 2, 2, 13, 13, D, Wh), line(c, 2, 5, 13, 5, D)),  # window
    20: lambda c: (rect(c, 6, 1, 9, 10, Gr, Gr), rect(c, 6, 12, 9, 14, Gr, Gr)),  # information
    21: lambda c: (line(c, 3, 13, 12, 4, D), line(c, 4, 13, 13, 4, Y), line(c, 3, 12, 12, 3, Y)),  # edit
    22: lambda c: (rect(c, 1, 1, 14, 14, D), rect(c, 3, 3, 12, 12, B, (200, 220, 255))),  # full screen
    23: lambda c: (rect(c, 1, 3, 14, 12, D, Wh), line(c, 1, 3, 7, 8, D), line(c, 14, 3, 8, 8, D)),  # e-mail
    24: lambda c: (page(c), rect(c, 5, 9, 12, 13, R, R)),                    # PDF
}
icons = [cells[i] for i in range(N)]
assert len(icons) == N
for i, draw in enumerate(icons):
    draw(i)

row = W * 3
pad = (4 - row % 4) % 4
data = b''
for y in range(H - 1, -1, -1):          # bottom-up
    for r, g, b in px[y]:
        data += bytes((b, g, r))
    data += b'\0' * pad
bmp = b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54) + \
      struct.pack('<IiiHHIIiiII', 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0) + data

deflated = zlib.compress(bmp, 9)[2:-4]   # raw deflate data
adler = zlib.adler32(bmp) & 0xFFFFFFFF
member = b'\x1f\x8b\x08\x08' + struct.pack('>I', adler) + b'\x00\x03' + b'preview.bmp\0' + deflated + \
         struct.pack('<II', zlib.crc32(bmp) & 0xFFFFFFFF, len(bmp) & 0xFFFFFFFF)

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'PreviewStrip.inc')
with open(out, 'w') as f:
    f.write('// The preview tool-bar strip; made by images/make_preview_strip.py.\n')
    for i in range(0, len(member), 16):
        f.write(' '.join('0x%02X,' % b for b in member[i:i + 16]) + '\n')
print(len(bmp), len(member))
