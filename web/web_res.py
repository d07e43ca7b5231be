"""Makes the browser build's own copies of some resources, under OUT_DIR:

- the fonts cut to the characters the game draws with them: the digit and
  equation fonts (ttf/0..8) only ever draw ASCII (digits, signs, the debug
  lines), and "Arial" ASCII and the ad labels (the characters of the source
  file that holds them); each glyph kept is the font's own, with its
  outlines, hinting and layout tables, so the text looks as on the desktop;
- a stand-in for each picture that comes with the later data package: a
  PNG of the picture's size that shows nothing (one bit a pixel) and
  carries the "laTe" chunk the engine knows stand-ins by.

usage: web_res.py RES_DIR OUT_DIR --labels SOURCE --fonts FILE... --stand-ins FILE...
(FILE relative to RES_DIR; OUT_DIR/FILE is written for each).
"""

import logging
import os
import struct
import sys
import zlib

from fontTools import subset

logging.getLogger("fontTools").setLevel(logging.ERROR)

ASCII = set(range(0x20, 0x7F))


def cut_font(src, out, labels):
    chars = ASCII | labels if os.path.basename(src).startswith("Arial") else ASCII
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_outline = True
    options.glyph_names = True
    options.legacy_kern = True
    options.hinting = True
    font = subset.load_font(src, options)
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    subset.save_font(font, out, options)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def stand_in(src, out):
    with open(src, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise SystemExit("%s: not a PNG" % src)
    w, h = struct.unpack(">II", head[16:24])
    rows = (b"\0" * (1 + (w + 7) // 8)) * h
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 1, 3, 0, 0, 0)) +
           chunk(b"laTe", b"") + chunk(b"PLTE", b"\0\0\0") + chunk(b"tRNS", b"\0") +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(out, "wb") as f:
        f.write(png)


def main():
    res, out = sys.argv[1], sys.argv[2]
    what = None
    labels = set()
    for arg in sys.argv[3:]:
        if arg in ("--labels", "--fonts", "--stand-ins"):
            what = arg
            continue
        if what == "--labels":
            with open(arg, encoding="utf-8") as f:
                labels |= {ord(c) for c in f.read()}
            continue
        dest = os.path.join(out, arg)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        if what == "--fonts":
            cut_font(os.path.join(res, arg), dest, labels)
        else:
            stand_in(os.path.join(res, arg), dest)


if __name__ == "__main__":
    main()
