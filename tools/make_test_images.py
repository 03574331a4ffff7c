#!/usr/bin/env python3
"""Writes the image-reader test files (and the fuzzers' seed corpus).

tests/images/decode/  files that must decode: FILE (.png or .bmp) with the
                      expected pixels FILE.pam (RGB_ALPHA, rows top-down) and,
                      for files the index loaders take, FILE.idx.pam (GRAYSCALE
                      indices)
tests/images/refuse/  broken or hostile files every loader must refuse

The expected pixels are worked out here from the pixels each file was made
from, independently of the C++ readers. Standard library only; the output is
the same on every run (fixed random seed), apart from zlib's own choices.

usage: tools/make_test_images.py [OUTDIR]   (default tests/images)
"""
import os
import random
import struct
import sys
import zlib

BLACK = (0, 0, 0)

# ---------------------------------------------------------------- PNG writer

PNG_SIG = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def ihdr(width, height, depth, colour, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


def pack_row(samples, depth):
    """Samples (ints) to bytes, narrower samples most significant first."""
    if depth == 8:
        return bytes(samples)
    out, acc, nbits = bytearray(), 0, 0
    for s in samples:
        acc = (acc << depth) | s
        nbits += depth
        if nbits == 8:
            out.append(acc)
            acc, nbits = 0, 0
    if nbits:
        out.append(acc << (8 - nbits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    if pb <= pc:
        return b
    return c


def filter_row(kind, row, prev, unit):
    out = bytearray()
    for i, x in enumerate(row):
        a = row[i - unit] if i >= unit else 0
        b = prev[i]
        c = prev[i - unit] if i >= unit else 0
        pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - pred) & 0xFF)
    return bytes([kind]) + bytes(out)


def png_stream(rows, unit, filters):
    """The zlib stream of packed rows, row r filtered with filters[r % len]."""
    raw, prev = bytearray(), bytes(len(rows[0]))
    for r, row in enumerate(rows):
        raw += filter_row(filters[r % len(filters)], row, prev, unit)
        prev = row
    return zlib.compress(bytes(raw), 9)


def png_file(width, height, depth, colour, rows, unit, filters=(0,), plte=None,
             before_plte=(), idat_parts=1, stream=None, head=None):
    stream = png_stream(rows, unit, filters) if stream is None else stream
    out = PNG_SIG + (head if head is not None else ihdr(width, height, depth, colour))
    for c in before_plte:
        out += c
    if plte is not None:
        out += chunk(b"PLTE", b"".join(bytes(e) for e in plte))
    step = max(1, -(-len(stream) // idat_parts))
    for i in range(0, len(stream), step):
        out += chunk(b"IDAT", stream[i:i + step])
    return out + chunk(b"IEND", b"")


# ---------------------------------------------------------------- BMP writer

def bmp_file(width, height, depth, rows, palette=(), colours_used=None, top_down=False,
             offset=None, image_size=None, compression=0, header_size=40, extra=b"",
             cut=0):
    """rows: list (top row first) of per-pixel values: indices, or (r,g,b[,a])."""
    packed = []
    for row in rows:
        if depth <= 8:
            data = pack_row(row, depth)
        elif depth == 24:
            data = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        else:
            data = b"".join(bytes((b, g, r, a)) for (r, g, b, a) in row)
        pad = (-len(data)) % 4
        packed.append(data + bytes(pad))
    if not top_down:
        packed.reverse()
    pixels = b"".join(packed)
    pal = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    if colours_used is None:
        colours_used = len(palette) if depth <= 8 and len(palette) != (1 << depth) else 0
    info = struct.pack("<IiiHHIIiiII", header_size, width, -height if top_down else height, 1,
                       depth, compression, len(pixels) if image_size is None else image_size,
                       2835, 2835, colours_used, 0)
    info += extra + bytes(max(0, header_size - 40 - len(extra)))
    data_offset = 14 + len(info) + len(pal) if offset is None else offset
    body = info + pal + pixels
    if cut:
        body = body[:-cut]
    head = b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, data_offset)
    return head + body


def patch(data, at, fmt, *values):
    """data with the little-endian fields fmt at byte at replaced."""
    return data[:at] + struct.pack(fmt, *values) + data[at + struct.calcsize(fmt):]


# ---------------------------------------------------------------- expected pixels

def pam(width, height, pixels):
    head = ("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
            % (width, height)).encode()
    return head + b"".join(bytes(p) for p in pixels)


def pam_index(width, height, indices):
    head = ("P7\nWIDTH %d\nHEIGHT %d\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n"
            % (width, height)).encode()
    return head + bytes(indices)


GREY_SCALE = {1: 255, 2: 64, 4: 16, 8: 1}  # grey 2-bit is value x 64, not x 85


def grey_rgba(v, depth):
    g = v * GREY_SCALE[depth]
    return (g, g, g, 255)


def pal_rgba(i, palette):
    r, g, b = palette[i] if i < len(palette) else BLACK  # missing entries are black
    return (r, g, b, 255)


# ---------------------------------------------------------------- the files

def font_like(rnd):
    """A sheet like the built-in font: 110 x 165, 8-bit palette, red glyph
    pixels on black, ancillary chunks pHYs, iCCP, gAMA and cHRM before PLTE,
    every row filter type 0."""
    w, h = 110, 165
    palette = [BLACK, (255, 0, 0), (128, 0, 0), (255, 255, 255)]
    idx = [[0] * w for _ in range(h)]
    for cell in range(150):
        cx, cy = 11 * (cell % 10), 11 * (cell // 10)
        if cell == 15:
            continue  # the blank cell
        for _ in range(20):
            x, y = cx + 1 + rnd.randrange(9), cy + 1 + rnd.randrange(9)
            idx[y][x] = 1 if rnd.random() < 0.9 else 2
    profile = bytes(rnd.randrange(256) for _ in range(600))
    extra = [
        chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)),
        chunk(b"iCCP", b"kesh profile\x00\x00" + zlib.compress(profile)),
        chunk(b"gAMA", struct.pack(">I", 45455)),
        chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)),
    ]
    data = png_file(w, h, 8, 3, [bytes(r) for r in idx], 1, (0,), palette, extra)
    pixels = [pal_rgba(i, palette) for row in idx for i in row]
    return data, pam(w, h, pixels), pam_index(w, h, [i for row in idx for i in row])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "images")
    decode, refuse = os.path.join(out, "decode"), os.path.join(out, "refuse")
    os.makedirs(decode, exist_ok=True)
    os.makedirs(refuse, exist_ok=True)
    rnd = random.Random(20261216)

    def good(name, data, expect, expect_idx=None):
        with open(os.path.join(decode, name), "wb") as f:
            f.write(data)
        with open(os.path.join(decode, name + ".pam"), "wb") as f:
            f.write(expect)
        if expect_idx is not None:
            with open(os.path.join(decode, name + ".idx.pam"), "wb") as f:
                f.write(expect_idx)

    def bad(name, data):
        with open(os.path.join(refuse, name), "wb") as f:
            f.write(data)

    all_filters = (0, 1, 2, 3, 4)

    # --- PNG: every supported kind, every filter on the way
    good("font_like.png", *font_like(rnd))
    for depth in (1, 2, 4, 8):
        w, h = 13, 7
        vals = [[rnd.randrange(1 << depth) for _ in range(w)] for _ in range(h)]
        vals[0][0] = (1 << depth) - 1
        data = png_file(w, h, depth, 0, [pack_row(r, depth) for r in vals], 1, all_filters)
        good("grey%d.png" % depth, data, pam(w, h, [grey_rgba(v, depth) for r in vals for v in r]))
    for depth in (1, 2, 4, 8):
        w, h = 11, 6
        palette = [(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
                   for _ in range(1 << depth)]
        vals = [[rnd.randrange(1 << depth) for _ in range(w)] for _ in range(h)]
        data = png_file(w, h, depth, 3, [pack_row(r, depth) for r in vals], 1, (2, 4, 3, 1, 0),
                        palette)
        flat = [v for r in vals for v in r]
        good("pal%d.png" % depth, data, pam(w, h, [pal_rgba(v, palette) for v in flat]),
             None if depth == 2 else pam_index(w, h, flat))
    w, h = 9, 10
    rgb = [[(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(w)]
           for _ in range(h)]
    rgb[0][0] = (10, 20, 30)
    data = png_file(w, h, 8, 2, [bytes(c for p in r for c in p) for r in rgb], 3, all_filters,
                    idat_parts=3)
    good("rgb8.png", data, pam(w, h, [p + (255,) for r in rgb for p in r]))
    rgba = [[(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
             for _ in range(w)] for _ in range(h)]
    data = png_file(w, h, 8, 6, [bytes(c for p in r for c in p) for r in rgba], 4, all_filters)
    good("rgba8.png", data, pam(w, h, [p for r in rgba for p in r]))
    # Paeth on values from a small range: ties that change the prediction
    # (upper-left against left, upper-left against above) occur many times,
    # so a wrong tie order shows.
    w, h = 16, 16
    tie = [[tuple(rnd.randrange(6) * 20 for _ in range(3)) for _ in range(w)] for _ in range(h)]
    rows = [bytes(c for p in r for c in p) for r in tie]
    ties = {"left/upper-left": 0, "above/upper-left": 0}
    for y in range(1, h):
        for i in range(3, 3 * w):
            a, b, c = rows[y][i - 3], rows[y - 1][i], rows[y - 1][i - 3]
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
            if pa == pc and pa < pb and a != c:
                ties["left/upper-left"] += 1
            if pb == pc and pb < pa and b != c:
                ties["above/upper-left"] += 1
    assert min(ties.values()) >= 5, ties
    data = png_file(w, h, 8, 2, rows, 3, (4,))
    good("paeth_ties.png", data, pam(w, h, [p + (255,) for r in tie for p in r]))
    # A palette image whose first row is filtered Up (against zeros).
    palette = [(0, 0, 0), (200, 10, 10), (10, 200, 10), (10, 10, 200)]
    vals = [[(x + y) % 4 for x in range(8)] for y in range(4)]
    data = png_file(8, 4, 8, 3, [bytes(r) for r in vals], 1, (2,), palette)
    good("pal8_up_first.png", data, pam(8, 4, [pal_rgba(v, palette) for r in vals for v in r]),
         pam_index(8, 4, [v for r in vals for v in r]))

    # --- PNG: damaged files with a defined result
    # Indices past the PLTE entries, and a palette image with no PLTE: black.
    palette = [(255, 0, 0), (0, 255, 0)]
    vals = [[(x * 37 + y * 11) % 256 for x in range(10)] for y in range(3)]
    flat = [v for r in vals for v in r]
    data = png_file(10, 3, 8, 3, [bytes(r) for r in vals], 1, (0,), palette)
    good("pal_short_plte.png", data, pam(10, 3, [pal_rgba(v, palette) for v in flat]),
         pam_index(10, 3, flat))
    data = png_file(10, 3, 8, 3, [bytes(r) for r in vals], 1, (0,), None)
    good("pal_no_plte.png", data, pam(10, 3, [pal_rgba(v, []) for v in flat]), None)
    # A truncated stream: what inflates is used, the rest of the image is 0.
    w, h = 32, 32
    vals = [[rnd.randrange(256) for _ in range(w)] for _ in range(h)]
    stream = png_stream([bytes(r) for r in vals], 1, (0,))
    cut = stream[:len(stream) // 2]
    raw = zlib.decompressobj().decompress(cut)
    raw = raw + bytes(h * (w + 1) - len(raw))
    got = [raw[y * (w + 1) + 1 + x] for y in range(h) for x in range(w)]
    good("truncated_idat.png", png_file(w, h, 8, 0, None, 1, stream=cut),
         pam(w, h, [(v, v, v, 255) for v in got]))
    # A chunk whose length runs past the end ends the walk: no image data was
    # met, so the image is all zeros (black).
    good_head = PNG_SIG + ihdr(4, 2, 8, 0)
    data = good_head + struct.pack(">I", 0x7FFFFFF0) + b"IDAT" + zlib.compress(bytes(10))
    good("chunk_past_end.png", data, pam(4, 2, [(0, 0, 0, 255)] * 8))

    # --- PNG: refused
    one = [bytes(1)]
    bad("huge.png", png_file(100000, 100000, 8, 0, one, 1))          # 10^10 pixels
    bad("over_bound.png", png_file(8193, 8192, 8, 0, one, 1))        # 2^26 + 8192 pixels
    bad("zero_width.png", png_file(0, 5, 8, 0, one, 1))
    bad("zero_height.png", png_file(5, 0, 8, 0, one, 1))
    bad("negative_width.png", png_file(0x80000001, 1, 8, 0, one, 1))
    bad("product_wraps.png", png_file(0x10000, 0x10001, 8, 0, one, 1))  # 32-bit product wraps
    bad("grey16.png", png_file(2, 2, 16, 0, [bytes(4)] * 2, 2))
    bad("grey_alpha.png", png_file(2, 2, 8, 4, [bytes(4)] * 2, 2))
    bad("rgb16.png", png_file(1, 1, 16, 2, [bytes(6)], 6))
    bad("grey3.png", png_file(1, 1, 3, 0, [bytes(1)], 1))
    bad("interlaced.png", png_file(4, 4, 8, 0, [bytes(4)] * 4, 1, head=ihdr(4, 4, 8, 0, 1)))
    bad("no_ihdr.png", PNG_SIG + chunk(b"IDAT", zlib.compress(bytes(5))) + chunk(b"IEND", b""))
    bad("short_ihdr.png", PNG_SIG + chunk(b"IHDR", struct.pack(">II", 4, 4)) +
        chunk(b"IDAT", zlib.compress(bytes(20))) + chunk(b"IEND", b""))
    bad("ihdr_past_end.png", PNG_SIG + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", 4, 4))
    bad("sig_only.png", PNG_SIG)
    bad("sig_and_byte.png", PNG_SIG + b"\x00")

    # --- BMP: every depth, row padding, palettes
    def rand_rgb():
        return (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))

    w, h = 13, 5
    vals = [[rnd.randrange(2) for _ in range(w)] for _ in range(h)]
    palette = [(10, 200, 30), (250, 5, 90)]  # ignored: 1-bit is black and white
    flat = [v for r in vals for v in r]
    good("bw1.bmp", bmp_file(w, h, 1, vals, palette),
         pam(w, h, [(255, 255, 255, 255) if v else (0, 0, 0, 255) for v in flat]),
         pam_index(w, h, flat))
    w, h = 5, 3
    palette = [rand_rgb() for _ in range(16)]
    vals = [[rnd.randrange(16) for _ in range(w)] for _ in range(h)]
    vals[h - 1][0], vals[h - 1][1] = 1, 2  # first byte of the file 12 hex
    flat = [v for r in vals for v in r]
    good("pal4.bmp", bmp_file(w, h, 4, vals, palette), pam(w, h, [pal_rgba(v, palette) for v in flat]),
         pam_index(w, h, flat))
    palette = [rand_rgb() for _ in range(256)]
    vals = [[rnd.randrange(256) for _ in range(w)] for _ in range(h)]
    flat = [v for r in vals for v in r]
    good("pal8.bmp", bmp_file(w, h, 8, vals, palette), pam(w, h, [pal_rgba(v, palette) for v in flat]),
         pam_index(w, h, flat))
    palette = [rand_rgb() for _ in range(20)]  # colours used 20
    vals = [[rnd.randrange(20) for _ in range(7)] for _ in range(4)]
    flat = [v for r in vals for v in r]
    good("pal8_used20.bmp", bmp_file(7, 4, 8, vals, palette),
         pam(7, 4, [pal_rgba(v, palette) for v in flat]), pam_index(7, 4, flat))
    rgb = [[rand_rgb() for _ in range(w)] for _ in range(h)]
    good("rgb24.bmp", bmp_file(w, h, 24, rgb), pam(w, h, [p + (255,) for r in rgb for p in r]))
    good("rgb24_top_down.bmp", bmp_file(w, h, 24, rgb, top_down=True),
         pam(w, h, [p + (255,) for r in rgb for p in r]))
    rgba = [[rand_rgb() + (rnd.randrange(256),) for _ in range(3)] for _ in range(4)]
    good("rgba32.bmp", bmp_file(3, 4, 32, rgba), pam(3, 4, [p for r in rgba for p in r]))
    masks = struct.pack("<4I", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    good("rgba32_v5.bmp", bmp_file(3, 4, 32, rgba, compression=3, header_size=124, extra=masks),
         pam(3, 4, [p for r in rgba for p in r]))
    # Untrusted fields that do not matter: image size and file size wrong.
    good("wrong_image_size.bmp", bmp_file(w, h, 24, rgb, image_size=0xFFFFFFF0),
         pam(w, h, [p + (255,) for r in rgb for p in r]))
    # Indices past the file's palette (colours used 2): black.
    palette = [(255, 0, 0), (0, 0, 255)]
    vals = [[(x * 53 + y) % 256 for x in range(6)] for y in range(2)]
    flat = [v for r in vals for v in r]
    good("pal8_short.bmp", bmp_file(6, 2, 8, vals, palette, colours_used=2),
         pam(6, 2, [pal_rgba(v, palette) for v in flat]), pam_index(6, 2, flat))

    # --- BMP: refused
    px = [[(1, 2, 3)] * 4] * 4
    bad("huge.bmp", bmp_file(100000, 100000, 24, [[]]))
    bad("over_bound.bmp", bmp_file(8193, 8192, 8, [[]], [BLACK] * 256))
    bad("zero_width.bmp", bmp_file(0, 4, 24, [[]] * 4))
    bad("zero_height.bmp", bmp_file(4, 0, 24, []))
    bad("negative_width.bmp", bmp_file(-4, 4, 24, px))
    bad("min_height.bmp", patch(bmp_file(4, 4, 24, px), 22, "<i", -2 ** 31))
    bad("short_pixels.bmp", bmp_file(5, 5, 24, [[(9, 9, 9)] * 5] * 5, cut=7))
    bad("offset_outside.bmp", bmp_file(4, 4, 24, px, offset=100000))
    bad("offset_in_header.bmp", bmp_file(4, 4, 24, px, offset=20))
    bad("palette_past_end.bmp", bmp_file(2, 1, 8, [[0, 1]], [], colours_used=0))
    bad("rle8.bmp", bmp_file(4, 4, 8, [[0] * 4] * 4, [BLACK] * 256, compression=1))
    bad("bitfields_565.bmp", bmp_file(2, 2, 32, [[(0, 0, 0, 0)] * 2] * 2, compression=3,
                                      header_size=124,
                                      extra=struct.pack("<3I", 0xF800, 0x07E0, 0x001F)))
    bad("core_header.bmp", patch(bmp_file(4, 4, 24, px), 14, "<I", 12))
    bad("depth16.bmp", patch(bmp_file(4, 4, 24, px), 28, "<H", 16))
    bad("file53.bmp", bmp_file(1, 1, 24, [[(1, 2, 3)]])[:53])
    bad("not_bm.bmp", b"MB" + bmp_file(1, 1, 24, [[(1, 2, 3)]])[2:])
    bad("header_size_huge.bmp", patch(bmp_file(4, 4, 24, px), 14, "<I", 0x7FFFFFFF))
    bad("empty.bmp", b"")


if __name__ == "__main__":
    main()
