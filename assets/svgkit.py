"""Small helpers shared by the image generators: SVG documents, shapes, palette."""

import math

# Play-field colours the pictures have to sit well with.
MINT = "#cdffec"
FRAME = "#e7ffc1"
OUTLINE = "#cdcdcd"
BROWN = "#6f3b07"

# One bright, friendly palette for everything else.
CREAM = "#fffbea"
CORAL = "#ff8a75"
RED = "#f0584a"
SUN = "#ffd54f"
ORANGE = "#ffb44d"
SKY = "#5ec8f2"
BLUE = "#4a90e2"
GRASS = "#8cd05a"
GREEN = "#5fb845"
LILAC = "#b89cf0"
PINK = "#ff9ec4"
HOTPINK = "#f25c9a"
TEAL = "#45c4b0"
WHITE = "#ffffff"
GREY = "#b8b4ae"
DARKGREY = "#8a837c"
GOLD = "#ffc83d"
INK = "#5a3006"  # strokes: a deeper shade of the digit brown

STROKE = 'stroke="%s" stroke-width="%g" stroke-linejoin="round" stroke-linecap="round"'


def doc(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
        'viewBox="0 0 %d %d">%s%s</svg>\n' % (w, h, w, h, d, body)
    )


def st(color=INK, width=14):
    return STROKE % (color, width)


def circle(cx, cy, r, fill, stroke=INK, sw=14, extra=""):
    s = st(stroke, sw) if stroke else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s" %s %s/>' % (cx, cy, r, fill, s, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=14, extra=""):
    s = st(stroke, sw) if stroke else ""
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s %s/>' % (
        cx, cy, rx, ry, fill, s, extra)


def rect(x, y, w, h, r, fill, stroke=INK, sw=14, extra=""):
    s = st(stroke, sw) if stroke else ""
    return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" %s %s/>' % (
        x, y, w, h, r, fill, s, extra)


def path(d, fill, stroke=INK, sw=14, extra=""):
    s = st(stroke, sw) if stroke else ""
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, s, extra)


def line(x1, y1, x2, y2, stroke=INK, sw=14, extra=""):
    return '<line x1="%g" y1="%g" x2="%g" y2="%g" %s %s/>' % (
        x1, y1, x2, y2, st(stroke, sw), extra)


def poly(points, fill, stroke=INK, sw=14, extra=""):
    pts = " ".join("%g,%g" % p for p in points)
    s = st(stroke, sw) if stroke else ""
    return '<polygon points="%s" fill="%s" %s %s/>' % (pts, fill, s, extra)


def group(body, transform="", extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s %s>%s</g>" % (t, extra, body)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_path(cx, cy, s):
    """Heart of width about 2*s centred on (cx, cy)."""
    return (
        "M %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g C %g %g %g %g %g %g "
        "C %g %g %g %g %g %g Z"
        % (cx, cy + 0.9 * s,
           cx - 0.2 * s, cy + 0.6 * s, cx - 1.0 * s, cy + 0.2 * s, cx - 1.0 * s, cy - 0.3 * s,
           cx - 1.0 * s, cy - 0.9 * s, cx - 0.2 * s, cy - 1.0 * s, cx, cy - 0.45 * s,
           cx + 0.2 * s, cy - 1.0 * s, cx + 1.0 * s, cy - 0.9 * s, cx + 1.0 * s, cy - 0.3 * s,
           cx + 1.0 * s, cy + 0.2 * s, cx + 0.2 * s, cy + 0.6 * s, cx, cy + 0.9 * s))


def arc_path(cx, cy, r, a0, a1):
    """Open arc from angle a0 to a1 (degrees, 0 = right, clockwise on screen)."""
    x0 = cx + r * math.cos(math.radians(a0))
    y0 = cy + r * math.sin(math.radians(a0))
    x1 = cx + r * math.cos(math.radians(a1))
    y1 = cy + r * math.sin(math.radians(a1))
    large = 1 if abs(a1 - a0) > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return "M %g %g A %g %g 0 %d %d %g %g" % (x0, y0, r, r, large, sweep, x1, y1)


def shade(hex_color, f):
    """Darken (f < 1) or lighten (f > 1, towards white) a colour."""
    h = hex_color.lstrip("#")
    r, g, b = int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)
    if f <= 1:
        r, g, b = r * f, g * f, b * f
    else:
        t = f - 1
        r, g, b = r + (255 - r) * t, g + (255 - g) * t, b + (255 - b) * t
    return "#%02x%02x%02x" % (int(r), int(g), int(b))


def hsl(h, s, l):
    """Hex colour from hue in degrees and saturation, lightness in 0..1."""
    h = (h % 360) / 360.0

    def ch(t):
        t %= 1.0
        q = l * (1 + s) if l < 0.5 else l + s - l * s
        p = 2 * l - q
        if t < 1 / 6:
            return p + (q - p) * 6 * t
        if t < 1 / 2:
            return q
        if t < 2 / 3:
            return p + (q - p) * (2 / 3 - t) * 6
        return p

    return "#%02x%02x%02x" % tuple(int(round(ch(h + o) * 255)) for o in (1 / 3, 0, -1 / 3))
