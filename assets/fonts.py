"""Copies the game's fonts out of Debian's font packages into res/, each with its licence.

ttf/0.ttf .. ttf/8.ttf are the digit and equation fonts (0 everyday, 1..7
playful, 8 festive); fonts/Arial.ttf and fonts/Arial Bold.ttf stand in for the
system fonts; fonts/fallback/ covers the scripts of the ad labels that Arial's
stand-in lacks (Chinese, Japanese, Korean, Arabic). CFF-flavoured OpenType
files are converted to TrueType outlines, since the game names them .ttf.

usage: fonts.py RES_DIR
"""

import os
import re
import shutil
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

TT = "/usr/share/fonts/truetype/"
OT = "/usr/share/fonts/opentype/"

# (file under res/, source file, Debian package, what it is)
FONTS = [
    ("ttf/0.ttf", TT + "andika/Andika-Bold.ttf", "fonts-sil-andika", "Andika Bold"),
    ("ttf/1.ttf", TT + "quicksand/Quicksand-Bold.ttf", "fonts-quicksand", "Quicksand Bold"),
    ("ttf/2.ttf", TT + "comfortaa/Comfortaa-Bold.ttf", "fonts-comfortaa", "Comfortaa Bold"),
    ("ttf/3.ttf", OT + "dosis/Dosis-ExtraBold.otf", "fonts-dosis", "Dosis ExtraBold"),
    ("ttf/4.ttf", TT + "cabinsketch/CabinSketch-Bold.ttf", "fonts-cabinsketch", "Cabin Sketch Bold"),
    ("ttf/5.ttf", TT + "leckerli-one/LeckerliOne-Regular.ttf", "fonts-leckerli-one", "Leckerli One"),
    ("ttf/6.ttf", TT + "staypuft/StayPuft.ttf", "fonts-staypuft", "Stay Puft"),
    ("ttf/7.ttf", TT + "eurofurence/eurof75.ttf", "fonts-eurofurence", "Eurofurence Bold"),
    ("ttf/8.ttf", OT + "lobster/lobster.otf", "fonts-lobster", "Lobster"),
    ("fonts/Arial.ttf", TT + "liberation/LiberationSans-Regular.ttf", "fonts-liberation",
     "Liberation Sans, metric-compatible with Arial"),
    ("fonts/Arial Bold.ttf", TT + "liberation/LiberationSans-Bold.ttf", "fonts-liberation",
     "Liberation Sans Bold, metric-compatible with Arial Bold"),
    ("fonts/fallback/wqy-microhei.ttc", TT + "wqy/wqy-microhei.ttc", "fonts-wqy-microhei",
     "WenQuanYi Micro Hei: Chinese, Japanese, Korean"),
    ("fonts/fallback/NotoSansArabic-Regular.ttf", TT + "noto/NotoSansArabic-Regular.ttf",
     "fonts-noto-core", "Noto Sans Arabic"),
    ("fonts/fallback/NotoSansArabic-Bold.ttf", TT + "noto/NotoSansArabic-Bold.ttf",
     "fonts-noto-core", "Noto Sans Arabic Bold"),
    ("fonts/fallback/NotoSans-Regular.ttf", TT + "noto/NotoSans-Regular.ttf", "fonts-noto-core",
     "Noto Sans: Latin, Greek and Cyrillic beyond Arial's stand-in"),
]


def cff_to_glyf(font):
    """Replaces CFF outlines by quadratic TrueType ones (within 1 unit)."""
    order = font.getGlyphOrder()
    glyphs = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyphs)
        glyphs[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.maxComponentDepth = 0
    font["head"].glyphDataFormat = 0
    font["head"].indexToLocFormat = 0
    if "post" in font:
        font["post"].formatType = 2.0
        font["post"].extraNames = []
        font["post"].mapping = {}
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font.sfntVersion = "\x00\x01\x00\x00"


def licence_text(package):
    text = open("/usr/share/doc/%s/copyright" % package, encoding="utf-8", errors="replace").read()
    for ref in sorted(set(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+-]+)", text))):
        ref = ref.rstrip(".")
        full = "/usr/share/common-licenses/" + ref
        if os.path.isfile(full):
            text += "\n\n----- %s -----\n\n" % full + open(full, encoding="utf-8").read()
    return text


def main():
    res = sys.argv[1]
    for dest, src, package, what in FONTS:
        out = os.path.join(res, dest)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        if src.endswith(".otf"):
            font = TTFont(src, recalcTimestamp=False)
            cff_to_glyf(font)
            font.save(out)
        else:
            shutil.copyfile(src, out)
        base = os.path.splitext(out)[0]
        with open(base + ".LICENSE.txt", "w", encoding="utf-8") as f:
            f.write("%s is %s, from the Debian package %s (%s).\n\n" % (
                os.path.basename(dest), what, package, os.path.basename(src)))
            f.write(licence_text(package))
        print("%-44s %s" % (dest, what))


if __name__ == "__main__":
    main()
