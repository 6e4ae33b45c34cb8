#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz harnesses into fuzz/corpus/NAME/.

The seeds are the same hand-built files the tests use (data sets of every
version, "pref" files of both layouts, "printSetup" files, small pictures of
every supported kind and a few that must be refused, toolbar arrangement
files "toolbars.ini"), built byte by byte
here so they do not depend on the program's own writers. Files the program
itself wrote can be added beside them; the fuzzers keep their own finds in
the build folder. Run from anywhere: python3 fuzz/make_seeds.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def be32(n):
    return struct.pack(">I", n & 0xFFFFFFFF)


def ps(b):
    if isinstance(b, str):
        b = b.encode("utf-8")
    return bytes([len(b)]) + b


def put(harness, name, data):
    folder = os.path.join(CORPUS, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- data sets ---------------------------------------------------------------

KEYS = [  # name, block, long text
    ("stYY", 1, False), ("stMM", 1, False), ("prKind", 1, False), ("size", 1, False),
    ("cutline", 1, False), ("pictPath", 1, True), ("extra", 1, False), ("dow1st", 1, False),
    ("dowLange", 1, False), ("ymPos", 1, False), ("holName", 1, False), ("line", 1, False),
    ("dayFont", 1, False), ("dayFsize", 1, False), ("dayColorN", 1, False), ("dayColorS", 1, False),
    ("dayColorT", 1, False), ("dayColorH", 1, False), ("dowFont", 1, False), ("dowFsize", 1, False),
    ("dowColor", 1, False), ("ymFont", 1, False), ("ymFsize", 1, False), ("ymColor", 1, False),
    ("holFont", 1, False), ("holFsize", 1, False), ("holColor", 1, False), ("lineColor", 1, False),
    ("annName", 2, False), ("dayColorA", 2, False), ("annFont", 2, False), ("annFsize", 2, False),
    ("annColor", 2, False), ("annBkClr", 2, False), ("frame", 3, False), ("miniCal", 4, False),
    ("pictMode", 5, False), ("pictKind", 5, False),
]

DESIGN = {
    "stYY": "2020", "stMM": "4", "prKind": "0", "size": "0", "cutline": "0", "pictPath": "",
    "extra": "0", "dow1st": "0", "dowLange": "0", "ymPos": "0", "holName": "0", "line": "1",
    "dayFont": "Osaka", "dayFsize": "9", "dayColorN": "0", "dayColorS": "255", "dayColorT": "0",
    "dayColorH": "16711680", "dowFont": "Osaka", "dowFsize": "10", "dowColor": "0",
    "ymFont": "Osaka", "ymFsize": "12", "ymColor": "0", "holFont": "Osaka", "holFsize": "7",
    "holColor": "16711680", "lineColor": "0", "annName": "0", "dayColorA": "0",
    "annFont": "Osaka", "annFsize": "7", "annColor": "0", "annBkClr": "16776960", "frame": "0",
    "miniCal": "1", "pictMode": "0", "pictKind": "0",
}


def dataset(version, **changes):
    values = dict(DESIGN)
    values.update(changes)
    tag = "ver:%d" % version if version > 1 else "ver:1"
    out = ps(tag)
    for name, block, long_text in KEYS:
        if block > version:
            break
        v = values[name]
        if isinstance(v, str):
            v = v.encode("utf-8")
        out += (be32(len(v)) + v) if long_text else ps(v)
    return out


MAX = str(2**63 - 1)
MIN = str(-(2**63))
for harness in ("fuzz_dataset", "fuzz_page"):
    for version in range(1, 6):
        put(harness, "v%d" % version, dataset(version))
    put(harness, "v5-cd-sizes", dataset(5, size="2", extra="1", ymPos="2", dow1st="1", dowLange="1", frame="1"))
    put(harness, "v5-largest-year", dataset(5, stYY=MAX, stMM="12"))
    put(harness, "v5-smallest-year", dataset(5, stYY=MIN, stMM="1"))
    put(harness, "v5-smallest-month", dataset(5, stMM=MIN))
    put(harness, "v5-largest-month", dataset(5, stMM=MAX))
    put(harness, "v5-year-text", dataset(5, stYY="2021.5", stMM="x"))
    put(harness, "v5-shift-jis-font", dataset(5, dayFont=b"\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"))
    put(harness, "v5-month-folder", dataset(5, pictMode="1", pictKind="2", pictPath="/nonexistent/pictures"))
    put(harness, "v5-colon-path", dataset(5, pictMode="1", pictKind="1", pictPath="Macintosh HD:Pictures:a.jpg"))
    put(harness, "v2-annName", dataset(2, annName="1", dayColorA="255"))
    put(harness, "damaged-short", dataset(5)[:40])
    put(harness, "v5-installed-fonts", dataset(5, dayFont="IPAGothic", ymFont="IPAPGothic", ymFsize="48",
                                               holName="1", annName="1", frame="1"))
    put(harness, "v5-large-font-sizes", dataset(5, dayFsize="999", dowFsize="-5", ymFsize="1e6"))

# ---- "pref" ------------------------------------------------------------------

INTS = ([50] + [0] * 9 + [1] * 10
        + [0x9A9A9A, 0x9A9A9A, 0xBFBFBF, 0x9A9A9A, 0xFF6464, 0x9A9ADD, 0xFF6464, 0x9A9A9A, 0x3FBF3F,
           0x9A9A9A, 0xFFEBFF]
        + [0] * 9 + [900, 1300, 1190, 1200] + [0] * 7)
TEXTS = ["50", "PICT:pict;pic;pct", "JPEG:jpe;jpeg;jpg", "GIFf:gif", "PNGf:png", "8BPS:psd",
         "TIFF:jfx;tif;tiff"] + [""] * 44


def pref2(ints, texts):
    out = ps("pref2") + be32(len(ints)) + b"".join(be32(v) for v in ints)
    return out + be32(len(texts)) + b"".join(ps(t) for t in texts)


put("fuzz_pref", "default", pref2(INTS, TEXTS))
put("fuzz_pref", "short", pref2(INTS[:13], TEXTS[:8]))
put("fuzz_pref", "non-utf8-text", pref2(INTS, TEXTS[:7] + [b"\x82\xa0\xff\xfe"] + [""] * 43))
put("fuzz_pref", "old-layout", ps("pref") + be32(13) + b"".join(ps(str(v)) for v in INTS[:13])
    + be32(8) + b"".join(ps(t) for t in TEXTS[:8]))
put("fuzz_pref", "counts-too-large", ps("pref2") + be32(0x7FFFFFFF) + be32(5) + be32(0xFFFFFFFF))
put("fuzz_pref", "entry0-huge", pref2([0x7FFFFFFF] + INTS[1:], ["1e300"] + TEXTS[1:]))

# ---- "printSetup" --------------------------------------------------------------


def print_setup(text):
    b = text.encode("utf-8")
    return ps("printSetup") + be32(len(b)) + b


put("fuzz_printsetup", "pdf-a4", print_setup(
    "vellorin-page-setup 1\ndestination=pdf\npaper=A4\nwidth=595.276\nheight=841.89\n"
    "orientation=portrait\nmargins=18 18 18 18\n"))
put("fuzz_printsetup", "printer-letter", print_setup(
    "vellorin-page-setup 1\ndestination=printer\nprinter=Office\npaper=Letter\nwidth=612\nheight=792\n"
    "orientation=landscape\nmargins=0 0 0 0\n"))
put("fuzz_printsetup", "other-version", print_setup("vellorin-page-setup 2\npaper=A4\n"))
put("fuzz_printsetup", "empty", print_setup(""))
put("fuzz_printsetup", "length-past-end", ps("printSetup") + be32(100) + b"short")

# ---- pictures ----------------------------------------------------------------


def png(width, height, rgb=(0, 0, 255)):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return be32(len(data)) + kind + data + be32(zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def bmp(width, height):
    row = (b"\x00\x00\xff" * width).ljust((width * 3 + 3) // 4 * 4, b"\x00")
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


GIF_1X1 = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\xff\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00"
           b",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
TIFF_1X1 = (b"II*\x00\x08\x00\x00\x00" + struct.pack("<H", 9)
            + struct.pack("<HHII", 256, 3, 1, 1) + struct.pack("<HHII", 257, 3, 1, 1)
            + struct.pack("<HHII", 258, 3, 1, 8) + struct.pack("<HHII", 259, 3, 1, 1)
            + struct.pack("<HHII", 262, 3, 1, 1) + struct.pack("<HHII", 273, 4, 1, 122)
            + struct.pack("<HHII", 277, 3, 1, 1) + struct.pack("<HHII", 278, 3, 1, 1)
            + struct.pack("<HHII", 279, 4, 1, 1) + be32(0) + b"\x80")
JPEG_8X8 = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b0b0c1912"
    "130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e333432ffc0000b080008"
    "000801011100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b51000020103"
    "03020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f024336272"
    "82090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475"
    "767778797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9"
    "cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda0008010100003f00fbfcffd9")


def grey_jpeg(width, height):
    """A baseline JPEG of any size whose every block is mid-grey: one-bit
    Huffman codes, two bits a block."""
    be16 = lambda n: struct.pack(">H", n)
    jpeg = b"\xff\xd8" + b"\xff\xdb" + be16(67) + b"\x00" + b"\x01" * 64
    jpeg += b"\xff\xc0" + be16(17) + b"\x08" + be16(height) + be16(width) + b"\x03"
    jpeg += b"".join(bytes([c]) + b"\x11\x00" for c in (1, 2, 3))
    for table in (0x00, 0x10):
        jpeg += b"\xff\xc4" + be16(20) + bytes([table, 1]) + b"\x00" * 15 + b"\x00"
    jpeg += b"\xff\xda" + be16(12) + b"\x03" + b"".join(bytes([c, 0]) for c in (1, 2, 3)) + b"\x00\x3f\x00"
    bits = ((width + 7) // 8) * ((height + 7) // 8) * 3 * 2
    data = bytearray((bits + 7) // 8)
    if bits % 8:
        data[-1] = 0xFF >> (bits % 8)
    return jpeg + bytes(data) + b"\xff\xd9"


# An icns header claiming a picture of almost 2 GiB, in 134 bytes.
ICNS_HUGE = b"icns" + be32(0x7FFFFFF0) + b"ic10" + be32(0x7FFFFFE8) + b"\x00" * 118

put("fuzz_picture", "png-2x2", png(2, 2))
put("fuzz_picture", "bmp-2x2", bmp(2, 2))
put("fuzz_picture", "gif-1x1", GIF_1X1)
put("fuzz_picture", "tiff-1x1", TIFF_1X1)
put("fuzz_picture", "jpeg-8x8", JPEG_8X8)
put("fuzz_picture", "icns-huge", ICNS_HUGE)
put("fuzz_picture", "ppm-2x2", b"P6\n2 2\n255\n" + b"\x00\x00\xff" * 4)
# Wider than the pixels kept: the full-resolution corner is read as well.
put("fuzz_picture", "png-wide", png(1900, 40))
put("fuzz_picture", "jpeg-wide", grey_jpeg(1900, 40))
put("fuzz_picture", "png-huge-header", png(1, 1)[:16] + struct.pack(">II", 100000, 100000) + png(1, 1)[24:])

# ---- JPEG scan scripts ---------------------------------------------------------


class Bits:
    """Entropy-coded bits, most significant first, 0xFF bytes stuffed."""

    def __init__(self):
        self.out = bytearray()
        self.byte = 0
        self.used = 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.byte = (self.byte << 1) | ((value >> i) & 1)
            self.used += 1
            if self.used == 8:
                self.out.append(self.byte)
                if self.byte == 0xFF:
                    self.out.append(0)
                self.byte = self.used = 0

    def finished(self):
        if self.used:
            self.put(0x7F, 8 - self.used)
        return bytes(self.out)


def flat_jpeg(width, height, sampling, scans, progressive=True, adobe=None, before=b"", restart=0):
    """A Huffman-coded JPEG whose every coefficient is 0: sampling is a
    (h, v) pair a component, scans (components, Ss, Se, Ah, Al) tuples;
    `before` goes before each scan's tables, a DRI segment before the
    first when restart is given (the data holds no restart markers)."""
    be16 = lambda n: struct.pack(">H", n)
    n = len(sampling)
    jpeg = b"\xff\xd8"
    if adobe is not None:
        jpeg += b"\xff\xee" + be16(14) + b"Adobe" + be16(100) + be16(0) + be16(0) + bytes([adobe])
    jpeg += b"\xff\xdb" + be16(67) + b"\x00" + b"\x01" * 64
    jpeg += (b"\xff\xc2" if progressive else b"\xff\xc1") + be16(8 + 3 * n) + b"\x08" + be16(height) + be16(width)
    jpeg += bytes([n]) + b"".join(bytes([c + 1, h << 4 | v, 0]) for c, (h, v) in enumerate(sampling))
    if restart:
        jpeg += b"\xff\xdd" + be16(4) + be16(restart)
    hmax = max(h for h, v in sampling)
    vmax = max(v for h, v in sampling)
    up = lambda a, b: (a + b - 1) // b
    mcus = up(width, 8 * hmax) * up(height, 8 * vmax)
    blocks_of = lambda c: up(width * sampling[c][0], 8 * hmax) * up(height * sampling[c][1], 8 * vmax)
    dc_table = b"\xff\xc4" + be16(20) + b"\x00" + b"\x01" + b"\x00" * 15 + b"\x00"
    ac_table = (b"\xff\xc4" + be16(34) + b"\x10" + b"\x00\x00\x00\x0f" + b"\x00" * 12
                + bytes(r << 4 for r in range(15)))
    for comps, ss, se, ah, al in scans:
        dc = ss == 0
        refine = progressive and ah > 0
        if len(comps) == 1:
            blocks = blocks_of(comps[0])
        else:
            blocks = mcus * sum(sampling[c][0] * sampling[c][1] for c in comps)
        part = before
        if not progressive or (dc and not refine):
            part += dc_table
        if not progressive or not dc:
            part += ac_table
        part += b"\xff\xda" + be16(6 + 2 * len(comps)) + bytes([len(comps)])
        part += b"".join(bytes([c + 1, 0]) for c in comps) + bytes([ss, se, ah << 4 | al])
        bits = Bits()
        if not progressive:
            bits.put(0, 5 * blocks)
        elif dc:
            bits.put(0, blocks)
        else:
            while blocks:
                run = min(blocks, 32767)
                r = run.bit_length() - 1
                bits.put(r, 4)
                bits.put(run - (1 << r), r)
                blocks -= run
        jpeg += part + bits.finished()
    return jpeg + b"\xff\xd9"


COLOUR = [(2, 2), (1, 1), (1, 1)]
STANDARD = [((0, 1, 2), 0, 0, 0, 1), ((0,), 1, 5, 0, 2), ((2,), 1, 63, 0, 1), ((1,), 1, 63, 0, 1),
            ((0,), 6, 63, 0, 2), ((0,), 1, 63, 2, 1), ((0, 1, 2), 0, 0, 1, 0), ((2,), 1, 63, 1, 0),
            ((1,), 1, 63, 1, 0), ((0,), 1, 63, 1, 0)]
put("fuzz_jpegcheck", "jpeg-8x8", JPEG_8X8)
put("fuzz_jpegcheck", "baseline-grey", grey_jpeg(64, 48))
put("fuzz_jpegcheck", "standard-colour", flat_jpeg(96, 64, COLOUR, STANDARD))
put("fuzz_jpegcheck", "sequential-apart", flat_jpeg(64, 64, COLOUR, [((c,), 0, 63, 0, 0) for c in range(3)],
                                                    progressive=False))
put("fuzz_jpegcheck", "cmyk-refined", flat_jpeg(32, 32, [(1, 1)] * 4, [((0, 1, 2, 3), 0, 0, 0, 0)]
                                                + [((c,), 1, 63, 0, 0) for c in range(4)]
                                                + [((0,), 1, 63, 1, 0)] * 20, adobe=0))
put("fuzz_jpegcheck", "ycck", flat_jpeg(32, 32, [(1, 1)] * 4, [((0, 1, 2, 3), 0, 0, 0, 0)]
                                        + [((c,), 1, 63, 0, 0) for c in range(4)], adobe=2))
put("fuzz_jpegcheck", "fill-and-garbage", flat_jpeg(48, 48, COLOUR, STANDARD, before=b"\xff\xff\x12\xff\x00\xff\xd1"))
put("fuzz_jpegcheck", "short-segments", flat_jpeg(48, 48, COLOUR, STANDARD, before=b"\xff\xfe\x00\x00\xff\xe1\x00\x01"))
put("fuzz_jpegcheck", "restarts", flat_jpeg(64, 64, COLOUR, STANDARD, restart=1))
put("fuzz_jpegcheck", "bomb-101-scans", flat_jpeg(16, 16, [(1, 1)], [((0,), 0, 0, 0, 0)]
                                                  + [((0,), 63, 63, 0, 0)] * 100))
put("fuzz_jpegcheck", "wide-sampling", flat_jpeg(40, 24, [(4, 2), (1, 1), (3, 1)], [((0, 1, 2), 0, 0, 0, 0)]))

# ---- "toolbars.ini" ------------------------------------------------------------


def toolbars(ids, size=None, shown="true", group="MySampleToolbar"):
    lines = ["[%s]" % group]
    lines += ["items\\%d\\identifier=%s" % (i + 1, ident) for i, ident in enumerate(ids)]
    lines.append("items\\size=%s" % (len(ids) if size is None else size))
    lines.append("shown=%s" % shown)
    return ("\n".join(lines) + "\n").encode("utf-8")


DEFAULT_SET = ["My Save Toolbar Item", "My Export Toolbar Item", "NSToolbarSpaceItem", "My Anvsy Toolbar Item",
               "NSToolbarSpaceItem", "My Page Setup Toolbar Item", "My Print Toolbar Item",
               "NSToolbarFlexibleSpaceItem", "My Pref Toolbar Item"]

put("fuzz_toolbars", "default", toolbars(DEFAULT_SET))
put("fuzz_toolbars", "hidden-empty", toolbars([], shown="false"))
put("fuzz_toolbars", "many-spaces", toolbars(["NSToolbarSpaceItem"] * 64))
put("fuzz_toolbars", "count-largest", toolbars(["My Open Toolbar Item"], size="2147483647"))
put("fuzz_toolbars", "count-negative", toolbars(["My Open Toolbar Item"], size="-1"))
put("fuzz_toolbars", "two-groups", toolbars(["My Open Toolbar Item"], group="Other") + toolbars(DEFAULT_SET[:3]))
put("fuzz_toolbars", "quoted-values", b'[MySampleToolbar]\nitems\\1\\identifier="a, b"\n'
    b"items\\2\\identifier=@ByteArray(x)\nitems\\3\\identifier=c, d\nitems\\size=3\nshown=@Invalid()\n")
put("fuzz_toolbars", "general-keys", b"[General]\nMySampleToolbar\\shown=false\n"
    b"[%4D%79SampleToolbar]\nitems\\size=1\nitems\\1\\identifier=\\x65e5\n")
