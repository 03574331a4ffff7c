#!/usr/bin/env python3
"""Regenerates graphics/font/font_sheet.png, the built-in font of kesh.

The sheet is 110 x 165 pixels: 150 cells of 11 x 11, ten to a row, in
keyboard order (digit row, symbols, Latin letters in QWERTY order, Russian
letters in JCUKEN order, full stop and comma). Cell 15 stays blank. Glyphs are
red on black; the program only tells black from not-black.

The glyphs are rendered from DejaVu Sans (Debian's fonts-dejavu-core) with
FreeType's monochrome hinted rasteriser (libfreetype6), called through ctypes,
so the script needs nothing beyond the Python standard library and those two
packages. Each glyph sits on a common baseline, centred in its pen advance
(the program's advance table) and moved left where needed so that its ink
ends before that advance. A few glyphs too wide for their advance are drawn
by hand (OVERRIDES).

The PNG is 8-bit palette colour, not interlaced, every row filter 0, and
carries pHYs, iCCP, gAMA and cHRM before PLTE.

Usage: python3 graphics/font/make_font_sheet.py [OUT.png] [--show]
"""
import ctypes
import os
import struct
import sys
import zlib

FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PIXEL_SIZE = 11
BASELINE = 9          # cell row just below the baseline
CELL = 11
COLUMNS = 10
ROWS = 15

# The cells in order; "\0" marks the blank cell 15.
CELLS = ("1234567890"
         "!@#$%\0&*()"
         "-=+\\/;:<>?"
         "qwertyuiop"
         "asdfghjklz"
         "xcvbnmQWER"
         "TYUIOPASDF"
         "GHJKLZXCVB"
         "NMйцукенгш"
         "щзхъфывапр"
         "олджэячсми"
         "тьбюёЙЦУКЕ"
         "НГШЩЗХЪФЫВ"
         "АПРОЛДЖЭЯЧ"
         "СМИТЬБЮЁ.,")

# Pen advances of the program's text layout (graphics/font.cpp).
ADVANCES = {
    3: "!:;",
    4: " (),./1I\\il",
    5: "-=j",
    6: "$*<>?f",
    7: "+0235789CEFGOSTcdegrstuvxzЁёГЕОСТбвгдезосхэ6",
    8: "#&4BDJLPRUabhnopqyАБВЗПРУЧЬЭЯаийклнпручья",
    9: "AHVYZkДИЙКЛНФЦЪжфцъ",
    10: "%@KMNQXmwХШЮмтшыю",
    11: "WЖМЩЫщ",
}


# Hand-drawn glyphs where the rendered one is wider than its advance:
# (first cell row, rows of ink).
OVERRIDES = {
    "1": (2, [".#", "##", ".#", ".#", ".#", ".#", ".#"]),
    "=": (4, ["####", "....", "####"]),
    "+": (3, ["..#..", "..#..", "#####", "..#..", "..#.."]),
    "<": (3, ["...##", ".##..", "#....", ".##..", "...##"]),
    ">": (3, ["##...", "..##.", "....#", "..##.", "##..."]),
}


def advance(ch):
    for width, chars in ADVANCES.items():
        if ch in chars:
            return width
    return 12


# --- FreeType through ctypes (x86-64 layouts of the public records) ---------
FT_Pos = ctypes.c_long


class FTGeneric(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("finalizer", ctypes.c_void_p)]


class FTBBox(ctypes.Structure):
    _fields_ = [("xMin", FT_Pos), ("yMin", FT_Pos), ("xMax", FT_Pos), ("yMax", FT_Pos)]


class FTVector(ctypes.Structure):
    _fields_ = [("x", FT_Pos), ("y", FT_Pos)]


class FTGlyphMetrics(ctypes.Structure):
    _fields_ = [(n, FT_Pos) for n in ("width", "height", "horiBearingX", "horiBearingY",
                                       "horiAdvance", "vertBearingX", "vertBearingY",
                                       "vertAdvance")]


class FTBitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte),
                ("palette", ctypes.c_void_p)]


class FTGlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p),
                ("next", ctypes.c_void_p), ("glyph_index", ctypes.c_uint),
                ("generic", FTGeneric), ("metrics", FTGlyphMetrics),
                ("linearHoriAdvance", ctypes.c_long), ("linearVertAdvance", ctypes.c_long),
                ("advance", FTVector), ("format", ctypes.c_uint), ("bitmap", FTBitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class FTFace(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long),
                ("face_flags", ctypes.c_long), ("style_flags", ctypes.c_long),
                ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p),
                ("style_name", ctypes.c_char_p), ("num_fixed_sizes", ctypes.c_int),
                ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int),
                ("charmaps", ctypes.c_void_p), ("generic", FTGeneric), ("bbox", FTBBox),
                ("units_per_EM", ctypes.c_ushort), ("ascender", ctypes.c_short),
                ("descender", ctypes.c_short), ("height", ctypes.c_short),
                ("max_advance_width", ctypes.c_short), ("max_advance_height", ctypes.c_short),
                ("underline_position", ctypes.c_short),
                ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(FTGlyphSlot))]


FT_LOAD_RENDER = 0x4
FT_LOAD_MONOCHROME = 0x1000
FT_LOAD_TARGET_MONO = 2 << 16


def render_glyphs():
    """Returns {char: list of ink rows (lists of 0/1), bitmap_left, bitmap_top}."""
    ft = ctypes.CDLL("libfreetype.so.6")
    lib = ctypes.c_void_p()
    if ft.FT_Init_FreeType(ctypes.byref(lib)) != 0:
        sys.exit("FreeType does not start")
    face = ctypes.POINTER(FTFace)()
    if ft.FT_New_Face(lib, FONT_PATH.encode(), 0, ctypes.byref(face)) != 0:
        sys.exit("cannot open " + FONT_PATH + " (Debian package fonts-dejavu-core)")
    ft.FT_Set_Pixel_Sizes(face, 0, PIXEL_SIZE)
    glyphs = {}
    for ch in CELLS:
        if ch == "\0":
            continue
        if ft.FT_Load_Char(face, ord(ch), FT_LOAD_RENDER | FT_LOAD_MONOCHROME
                           | FT_LOAD_TARGET_MONO) != 0:
            sys.exit("no glyph for %r" % ch)
        slot = face.contents.glyph.contents
        bmp = slot.bitmap
        rows = [[1 if bmp.buffer[r * bmp.pitch + c // 8] & (0x80 >> (c % 8)) else 0
                 for c in range(bmp.width)] for r in range(bmp.rows)]
        glyphs[ch] = (rows, slot.bitmap_left, slot.bitmap_top)
    ft.FT_Done_Face(face)
    ft.FT_Done_FreeType(lib)
    return glyphs


def place(rows, top, adv):
    """The 11 x 11 cell of one glyph: on the baseline, centred in its advance
    and ending before it where it fits."""
    cell = [[0] * CELL for _ in range(CELL)]
    width = len(rows[0]) if rows else 0
    x0 = max(0, min((adv - width) // 2, adv - 1 - width))
    y0 = BASELINE - top
    if y0 < 0:
        # A tall capital (the breve of Й): drop its first empty row between mark and letter.
        for r in range(len(rows)):
            if not any(rows[r]) and r > 0:
                rows = rows[:r] + rows[r + 1:]
                y0 += 1
                break
        while y0 < 0:
            rows = rows[1:]
            y0 += 1
    for r, row in enumerate(rows):
        for c, bit in enumerate(row):
            x, y = x0 + c, y0 + r
            if bit and x < CELL and y < CELL:
                cell[y][x] = 1
    return cell


def sheet_pixels():
    glyphs = render_glyphs()
    pixels = [[0] * (CELL * COLUMNS) for _ in range(CELL * ROWS)]
    for index, ch in enumerate(CELLS):
        if ch == "\0":
            continue
        if ch in OVERRIDES:
            first, ink = OVERRIDES[ch]
            rows = [[1 if p == "#" else 0 for p in line] for line in ink]
            cell = place(rows, BASELINE - first, advance(ch))
        else:
            rows, _, top = glyphs[ch]
            cell = place(rows, top, advance(ch))
        ox, oy = CELL * (index % COLUMNS), CELL * (index // COLUMNS)
        for y in range(CELL):
            for x in range(CELL):
                pixels[oy + y][ox + x] = cell[y][x]
    return pixels


# --- PNG writing --------------------------------------------------------------
def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def s15f16(v):
    return struct.pack(">i", int(round(v * 65536)))


def xyz_tag(x, y, z):
    return b"XYZ " + b"\0" * 4 + s15f16(x) + s15f16(y) + s15f16(z)


def icc_profile():
    """A small ICC v2 display profile: sRGB primaries, D65 white, gamma 2.2."""
    def desc(text):
        ascii_text = text.encode("ascii") + b"\0"
        return (b"desc" + b"\0" * 4 + struct.pack(">I", len(ascii_text)) + ascii_text
                + b"\0" * 8 + b"\0" * 3 + b"\0" * 67)

    gamma = b"curv" + b"\0" * 4 + struct.pack(">I", 1) + struct.pack(">H", int(2.2 * 256)) + b"\0\0"
    tags = [
        (b"desc", desc("kesh font sheet RGB")),
        (b"cprt", b"text" + b"\0" * 4 + b"No copyright, use freely\0"),
        (b"wtpt", xyz_tag(0.9505, 1.0, 1.0891)),
        (b"rXYZ", xyz_tag(0.4361, 0.2225, 0.0139)),
        (b"gXYZ", xyz_tag(0.3851, 0.7169, 0.0971)),
        (b"bXYZ", xyz_tag(0.1431, 0.0606, 0.7141)),
        (b"rTRC", gamma),
        (b"gTRC", gamma),
        (b"bTRC", gamma),
    ]
    offset = 128 + 4 + 12 * len(tags)
    table = struct.pack(">I", len(tags))
    data = b""
    for sig, body in tags:
        while (offset + len(data)) % 4:
            data += b"\0"
        table += sig + struct.pack(">II", offset + len(data), len(body))
        data += body
    while len(data) % 4:
        data += b"\0"
    size = 128 + len(table) + len(data)
    header = (struct.pack(">I", size) + b"none" + bytes([2, 0x10, 0, 0]) + b"mntr" + b"RGB "
              + b"XYZ " + struct.pack(">6H", 2026, 1, 1, 0, 0, 0) + b"acsp" + b"\0" * 4
              + struct.pack(">I", 0) + b"\0" * 4 + b"\0" * 4 + b"\0" * 8 + struct.pack(">I", 0)
              + s15f16(0.9642) + s15f16(1.0) + s15f16(0.8249) + b"\0" * 4 + b"\0" * 16
              + b"\0" * 28)
    assert len(header) == 128
    return header + table + data


def png_bytes(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(row) for row in pixels)   # filter 0 on every row
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1))
            + chunk(b"iCCP", b"kesh RGB\0\0" + zlib.compress(icc_profile(), 9))
            + chunk(b"gAMA", struct.pack(">I", 45455))
            + chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000,
                                         30000, 60000, 15000, 6000))
            + chunk(b"PLTE", bytes([0, 0, 0, 255, 0, 0]))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    out = args[0] if args else os.path.join(here, "font_sheet.png")
    pixels = sheet_pixels()
    if "--show" in sys.argv:
        for y, row in enumerate(pixels):
            print("".join("#" if p else ("." if (x // CELL + y // CELL) % 2 else ",")
                          for x, p in enumerate(row)))
    with open(out, "wb") as f:
        f.write(png_bytes(pixels))
    print("wrote", out)


if __name__ == "__main__":
    main()
