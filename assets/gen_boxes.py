"""The 57 wrapped gift boxes: every one a different mix of paper, pattern, ribbon and bow."""

from svgkit import *  # noqa: F401,F403

W, H = 400, 420

PAPERS = [RED, SKY, GRASS, SUN, LILAC, HOTPINK, ORANGE, TEAL, BLUE, CORAL]
RIBBONS = [SUN, WHITE, HOTPINK, BLUE, GREEN, RED, GOLD, LILAC]
PATTERNS = ["dots", "stripes", "stars", "hearts", "zigzag", "checks", "plain", "confetti", "swirls"]
BOWS = ["loops", "rosette", "curly"]


def pattern(kind, x, y, w, h, col):
    s = ""
    if kind == "dots":
        for j in range(6):
            for i in range(7):
                s += circle(x + 20 + i * 44 + (22 if j % 2 else 0), y + 16 + j * 40, 9, col, None)
    elif kind == "stripes":
        for i in range(-6, 12):
            s += line(x + i * 40, y + h, x + i * 40 + h, y, col, 14)
    elif kind == "stars":
        for j in range(4):
            for i in range(5):
                s += poly(star_points(x + 30 + i * 64 + (32 if j % 2 else 0), y + 26 + j * 56, 16, 7), col, None)
    elif kind == "hearts":
        for j in range(4):
            for i in range(5):
                s += path(heart_path(x + 30 + i * 64 + (32 if j % 2 else 0), y + 26 + j * 56, 13), col, None)
    elif kind == "zigzag":
        for j in range(5):
            yy = y + 24 + j * 48
            pts = " ".join("%g,%g" % (x + i * 30, yy + (12 if i % 2 else -12)) for i in range(12))
            s += '<polyline points="%s" fill="none" %s/>' % (pts, st(col, 10))
    elif kind == "checks":
        for j in range(6):
            for i in range(8):
                if (i + j) % 2 == 0:
                    s += rect(x + i * 40, y + j * 40, 40, 40, 0, col, None, 0, 'opacity="0.55"')
    elif kind == "confetti":
        cols = [col, WHITE, SUN, PINK]
        for k in range(26):
            px = x + (k * 73) % w
            py = y + (k * 47) % h
            s += rect(px, py, 18, 8, 4, cols[k % 4], None, 0, 'transform="rotate(%d %g %g)"' % (k * 37, px, py))
    elif kind == "swirls":
        for j in range(3):
            for i in range(4):
                cx, cy = x + 40 + i * 80, y + 40 + j * 80
                s += path("M %g %g a 14 14 0 1 1 14 14 a 28 28 0 1 1 -28 -28" % (cx, cy), "none", col, 8)
    return s


def bow(kind, col):
    edge = INK
    if kind == "loops":
        return (path("M 200 104 C 150 40 90 50 110 96 C 122 120 170 112 200 104 Z", col, edge, 10)
                + path("M 200 104 C 250 40 310 50 290 96 C 278 120 230 112 200 104 Z", col, edge, 10)
                + path("M 190 110 L 160 150 M 210 110 L 240 150", "none", col, 14)
                + circle(200, 104, 18, shade(col, 0.85), edge, 9))
    if kind == "rosette":
        s = ""
        for a in range(0, 360, 45):
            s += ellipse(200, 70, 20, 40, col, edge, 8, 'transform="rotate(%d 200 104)"' % a)
        return s + circle(200, 104, 24, shade(col, 0.85), edge, 9)
    # curly ribbon ends
    return (path("M 200 108 C 170 60 120 90 140 40", "none", col, 14)
            + path("M 200 108 C 230 60 280 90 260 40", "none", col, 14)
            + path("M 200 108 C 200 60 180 40 200 20", "none", col, 14)
            + circle(200, 108, 18, shade(col, 0.85), edge, 9))


def box(n):
    """Box number n (1..57)."""
    k = n - 1
    paper = PAPERS[k % len(PAPERS)]
    ribbon = RIBBONS[(k * 3 + k // 10) % len(RIBBONS)]
    if ribbon == paper or (ribbon == GOLD and paper == SUN) or (ribbon == RED and paper == CORAL):
        ribbon = WHITE if paper != WHITE else RED
    pat = PATTERNS[(k + k // len(PATTERNS)) % len(PATTERNS)]
    bw = BOWS[(k // 3) % len(BOWS)]
    pcol = shade(paper, 1.45) if pat != "checks" else shade(paper, 0.8)
    tall = (k % 4) * 8
    y0 = 150 - tall
    bx, bwid, bh = 52, 296, 404 - y0 - 18
    cid = "c%d" % n
    defs = '<clipPath id="%s"><rect x="%d" y="%d" width="%d" height="%d" rx="22"/></clipPath>' % (
        cid, bx, y0 + 30, bwid, bh - 30)
    s = rect(bx, y0 + 30, bwid, bh - 30, 22, paper, INK, 12)
    s += group(pattern(pat, bx, y0 + 30, bwid, bh - 30, pcol), extra='clip-path="url(#%s)"' % cid)
    s += rect(bx, y0 + 30, bwid, bh - 30, 22, "none", INK, 12)
    s += rect(bx + 120, y0 + 30, 56, bh - 30, 0, ribbon, None)
    s += line(bx + 120, y0 + 30, bx + 120, y0 + bh, INK, 6) + line(bx + 176, y0 + 30, bx + 176, y0 + bh, INK, 6)
    if k % 2 == 0:
        yy = y0 + 30 + (bh - 30) / 2 - 22
        s += rect(bx, yy, bwid, 44, 0, ribbon, None)
        s += line(bx, yy, bx + bwid, yy, INK, 6) + line(bx, yy + 44, bx + bwid, yy + 44, INK, 6)
    lid = shade(paper, 0.9)
    s += rect(bx - 18, y0 - 20, bwid + 36, 62, 18, lid, INK, 12)
    s += rect(bx + 120, y0 - 20, 56, 62, 0, ribbon, None)
    s += line(bx + 120, y0 - 20, bx + 120, y0 + 42, INK, 6) + line(bx + 176, y0 - 20, bx + 176, y0 + 42, INK, 6)
    s += rect(bx - 18, y0 - 20, bwid + 36, 62, 18, "none", INK, 12)
    s += rect(bx, y0 - 8, 90, 14, 7, WHITE, None, 0, 'opacity="0.5"')
    s += group(bow(bw, ribbon), "translate(0 %d)" % (y0 - 150))
    return doc(W, H, s, defs)


def boxes():
    return {"b/%02d" % n: box(n) for n in range(1, 58)}
