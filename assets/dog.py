"""The dog, its ground and its gifts.

Image set 0 is the puzzled dog of a wrong answer, set 1 the delighted dog of a
right answer. Every picture of a set is a full 800 x 800 canvas; accessories
are overlays drawn exactly where they sit on that set's dog, built in the
dog's head and neck frames so that one design fits both poses.
"""

from svgkit import *  # noqa: F401,F403

W = H = 800

FUR = "#f4bd6c"
FUR_DARK = "#d9954a"
MUZZLE = "#fff0d2"
EAR = "#a8652c"
NOSE = "#3d2206"
TONGUE = "#ff7f9a"

# Pose frames in canvas pixels (y down). The anchors of the game are
# (0.5386, 0.4847) for set 0 and (0.504, 0.5966) for set 1, measured from the
# bottom left: (430.9, 412.2) and (403.2, 322.7) here.
POSES = {
    0: {
        "anchor": (0.5386 * W, (1 - 0.4847) * H),
        "head": (431, 300, 12),  # x, y, tilt in degrees
        "neck": (431, 420, 4),
        "body": (431, 510, 132, 140),
        "mood": "puzzled",
    },
    1: {
        "anchor": (0.504 * W, (1 - 0.5966) * H),
        "head": (403, 280, -6),
        "neck": (403, 422, -2),
        "body": (403, 494, 118, 136),
        "mood": "happy",
    },
}


def head_frame(pose, body):
    x, y, t = POSES[pose]["head"]
    return group(body, "translate(%g %g) rotate(%g)" % (x, y, t))


def neck_frame(pose, body):
    x, y, t = POSES[pose]["neck"]
    return group(body, "translate(%g %g) rotate(%g)" % (x, y, t))


# ---- the dog ----

def head(mood):
    ears = (ellipse(-128, 10, 46, 100, EAR, INK, 12, 'transform="rotate(18 -128 10)"')
            + ellipse(128, 10, 46, 100, EAR, INK, 12, 'transform="rotate(-18 128 10)"'))
    if mood == "puzzled":
        ears = (ellipse(-132, 26, 44, 100, EAR, INK, 12, 'transform="rotate(10 -132 26)"')
                + ellipse(124, -40, 44, 96, EAR, INK, 12, 'transform="rotate(-62 124 -40)"'))
    face = circle(0, 0, 130, FUR, INK, 12)
    face += ellipse(-58, -40, 44, 50, "#ffd79a", None, 0, 'opacity="0.8"')
    face += ellipse(0, 56, 80, 58, MUZZLE, INK, 10)
    face += ellipse(0, 24, 30, 21, NOSE, None) + ellipse(-8, 17, 9, 5, WHITE, None, 0, 'opacity="0.7"')
    if mood == "happy":
        eyes = (path("M -72 -28 Q -50 -58 -28 -28", "none", INK, 14)
                + path("M 28 -28 Q 50 -58 72 -28", "none", INK, 14))
        mouth = path("M -44 60 Q 0 132 44 60 Z", "#b83a3a", INK, 10)
        mouth += path("M -22 90 Q 0 136 22 90 Q 0 80 -22 90 Z", TONGUE, None)
        cheeks = ellipse(-88, 34, 22, 13, PINK, None, 0, 'opacity="0.8"') + ellipse(
            88, 34, 22, 13, PINK, None, 0, 'opacity="0.8"')
        face += eyes + mouth + cheeks
    elif mood == "puzzled":
        eyes = (circle(-50, -26, 19, WHITE, INK, 8) + circle(50, -26, 19, WHITE, INK, 8)
                + circle(-43, -33, 10, INK, None) + circle(57, -33, 10, INK, None))
        brows = (path("M -76 -64 Q -52 -80 -26 -70", "none", INK, 10)
                 + path("M 26 -60 Q 52 -62 76 -50", "none", INK, 10))
        mouth = path("M -28 82 Q -14 72 0 82 Q 14 92 28 82", "none", INK, 9)
        face += eyes + brows + mouth
    return ears + face


def face_icon():
    """Happy head centred on (0, 0), about 340 wide."""
    return head("happy")


def dog_body(pose):
    cx, cy, rx, ry = POSES[pose]["body"]
    b = ""
    if pose == 1:
        # Jumping for joy: tail up, paws up, hind legs tucked.
        b += path("M %g %g C %g %g %g %g %g %g" % (cx + 90, cy + 60, cx + 190, cy + 40, cx + 200, cy - 40,
                                                   cx + 170, cy - 90), "none", INK, 44)
        b += path("M %g %g C %g %g %g %g %g %g" % (cx + 90, cy + 60, cx + 190, cy + 40, cx + 200, cy - 40,
                                                   cx + 170, cy - 90), "none", FUR_DARK, 24)
        b += rect(cx - 112, cy + 80, 62, 130, 31, FUR, INK, 12, 'transform="rotate(24 %g %g)"' % (cx - 80, cy + 100))
        b += rect(cx + 50, cy + 80, 62, 130, 31, FUR, INK, 12, 'transform="rotate(-24 %g %g)"' % (cx + 80, cy + 100))
        b += ellipse(cx - 140, cy + 196, 46, 28, FUR, INK, 12) + ellipse(cx + 140, cy + 196, 46, 28, FUR, INK, 12)
        b += ellipse(cx, cy, rx, ry, FUR, INK, 12) + ellipse(cx, cy + 20, rx * 0.6, ry * 0.7, MUZZLE, None)
        b += rect(cx - 190, cy - 130, 58, 170, 29, FUR, INK, 12, 'transform="rotate(-38 %g %g)"' % (cx - 110, cy - 40))
        b += rect(cx + 132, cy - 130, 58, 170, 29, FUR, INK, 12, 'transform="rotate(38 %g %g)"' % (cx + 110, cy - 40))
        b += circle(cx - 205, cy - 138, 36, FUR, INK, 12) + circle(cx + 205, cy - 138, 36, FUR, INK, 12)
    else:
        # Sitting, a bit sheepish: tail curled on the ground.
        b += path("M %g %g C %g %g %g %g %g %g" % (cx - 100, cy + 110, cx - 200, cy + 140, cx - 240, cy + 90,
                                                   cx - 210, cy + 40), "none", INK, 44)
        b += path("M %g %g C %g %g %g %g %g %g" % (cx - 100, cy + 110, cx - 200, cy + 140, cx - 240, cy + 90,
                                                   cx - 210, cy + 40), "none", FUR_DARK, 24)
        b += ellipse(cx - 98, cy + 90, 72, 64, FUR, INK, 12) + ellipse(cx + 98, cy + 90, 72, 64, FUR, INK, 12)
        b += ellipse(cx - 128, cy + 150, 54, 26, FUR, INK, 12) + ellipse(cx + 128, cy + 150, 54, 26, FUR, INK, 12)
        b += ellipse(cx, cy, rx, ry, FUR, INK, 12) + ellipse(cx, cy + 24, rx * 0.58, ry * 0.68, MUZZLE, None)
        b += rect(cx - 78, cy - 20, 56, 170, 28, FUR, INK, 12) + rect(cx + 22, cy - 20, 56, 170, 28, FUR, INK, 12)
        b += ellipse(cx - 50, cy + 152, 40, 22, FUR, INK, 12) + ellipse(cx + 50, cy + 152, 40, 22, FUR, INK, 12)
    return b


def question_mark():
    return ('<text x="610" y="210" font-family="Andika" font-weight="bold" font-size="120" '
            'fill="%s" stroke="%s" stroke-width="6" transform="rotate(14 610 210)">?</text>'
            % (BROWN, WHITE) + circle(566, 250, 10, SKY, None) + ellipse(300, 190, 12, 18, SKY, None))


def sparkles():
    s = ""
    for x, y, r in ((160, 190, 30), (650, 180, 36), (110, 390, 20), (700, 370, 24)):
        s += poly(star_points(x, y, r, r * 0.4, 4, -90), SUN, shade(GOLD, 0.8), 5)
    return s


def dog(pose):
    mood = POSES[pose]["mood"]
    body = dog_body(pose) + head_frame(pose, head(mood))
    if pose == 0:
        body += question_mark()
    else:
        body += sparkles()
    return doc(W, H, body)


def base(pose):
    if pose == 1:
        b = ellipse(400, 720, 360, 80, GRASS, shade(GREEN, 0.8), 10)
        b += ellipse(400, 700, 300, 52, shade(GRASS, 1.2), None)
        b += ellipse(403, 712, 150, 22, shade(GREEN, 0.75), None, 0, 'opacity="0.55"')
        for x, y, c in ((120, 706, PINK), (190, 748, SUN), (640, 716, LILAC), (700, 746, CORAL), (560, 760, SKY)):
            b += flower_small(x, y, c)
    else:
        b = ellipse(420, 720, 350, 76, shade(GRASS, 1.1), shade(GREEN, 0.8), 10)
        b += ellipse(431, 668, 190, 24, shade(GREEN, 0.75), None, 0, 'opacity="0.5"')
        b += ellipse(160, 730, 80, 22, SKY, shade(BLUE, 0.8), 6, 'opacity="0.8"')
        b += circle(670, 700, 36, CORAL, INK, 10) + path("M 640 690 Q 670 680 700 690", "none", WHITE, 8)
    return doc(W, H, b)


def flower_small(x, y, col):
    p = "".join(circle(x + 16 * dx, y + 16 * dy, 12, col, INK, 4)
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
    return p + circle(x, y, 9, SUN, INK, 4)


# ---- winter gift: a knitted jumper over the body ----

def sweater(pose):
    cx, cy, rx, ry = POSES[pose]["body"]
    cid = "body%d" % pose
    defs = '<clipPath id="%s"><ellipse cx="%g" cy="%g" rx="%g" ry="%g"/></clipPath>' % (cid, cx, cy, rx - 4, ry - 4)
    top = cy - ry
    k = ""
    k += rect(cx - rx, top, 2 * rx, ry + 40, 0, RED, None)
    for i in range(-6, 7):
        x = cx + i * 34
        k += poly([(x, cy - 10), (x + 17, cy - 34), (x + 34, cy - 10), (x + 17, cy + 14)], WHITE, None)
    for i in range(-4, 5):
        k += poly(star_points(cx + i * 48 + 24, cy - 80, 16, 6, 6), WHITE, None)
    k += rect(cx - rx, cy + 14, 2 * rx, 26, 0, shade(RED, 0.8), None)
    k += "".join(line(cx + i * 16, cy + 16, cx + i * 16, cy + 38, shade(RED, 0.65), 5) for i in range(-9, 10))
    body = group(k, extra='clip-path="url(#%s)"' % cid)
    body += path("M %g %g A %g %g 0 0 1 %g %g" % (cx - rx + 4, cy + 40, rx - 4, ry - 4, cx + rx - 4, cy + 40), "none", shade(RED, 0.6), 10)
    body += neck_frame(pose, rect(-92, -14, 184, 40, 20, shade(RED, 0.85), INK, 8))
    return doc(W, H, body, defs)


# ---- headwear (category 3): drawn in the head frame, top of the head at y = -130 ----

def hat_cap(c):
    return (path("M -100 -100 C -100 -220 100 -220 100 -100 Z", c, INK, 10)
            + path("M 40 -104 C 120 -120 180 -110 196 -92 C 150 -84 90 -86 40 -92 Z", shade(c, 0.8), INK, 10)
            + circle(0, -196, 14, SUN, INK, 6) + path("M 0 -196 L 0 -104", "none", shade(c, 0.75), 6))


def hat_beanie():
    return (path("M -112 -86 C -120 -250 120 -250 112 -86 Z", RED, INK, 10)
            + "".join(line(x, -110, x * 1.1, -200, shade(RED, 0.8), 6) for x in (-60, -20, 20, 60))
            + rect(-122, -118, 244, 42, 20, WHITE, INK, 10) + circle(0, -236, 32, WHITE, INK, 10))


def hat_sun():
    return (ellipse(0, -104, 200, 38, "#f7d48a", INK, 10)
            + path("M -96 -110 C -96 -210 96 -210 96 -110 Z", "#f7d48a", INK, 10)
            + rect(-96, -138, 192, 26, 0, HOTPINK, None) + flower_small(70, -128, WHITE))


def hat_bucket():
    return (path("M -150 -96 L -100 -120 L -84 -206 L 84 -206 L 100 -120 L 150 -96 Z", GREEN, INK, 10)
            + rect(-100, -140, 200, 22, 0, shade(GREEN, 0.75), None)
            + "".join(circle(x, -176, 9, WHITE, None) for x in (-50, 0, 50)))


def hat_propeller():
    return (path("M -100 -102 C -100 -222 100 -222 100 -102 Z", SUN, INK, 10)
            + path("M -100 -102 C -100 -222 0 -222 0 -102 Z", RED, None)
            + path("M -100 -102 C -100 -222 100 -222 100 -102 Z", "none", INK, 10)
            + line(0, -200, 0, -232, INK, 8)
            + ellipse(-46, -236, 46, 14, SKY, INK, 8) + ellipse(46, -236, 46, 14, GRASS, INK, 8))


def hat_sailor():
    return (path("M -106 -108 C -106 -200 106 -200 106 -108 Z", WHITE, INK, 10)
            + rect(-120, -128, 240, 34, 17, WHITE, INK, 10) + rect(-102, -150, 204, 20, 0, BLUE, None)
            + path("M 80 -140 L 120 -90 L 96 -86 Z", BLUE, INK, 6))


def hat_party():
    stripes = ""
    for i in range(1, 5):
        y = 104 + i * 28
        hw = 76 * (248 - y) / 144.0 - 8
        stripes += line(-hw, -y, hw, -y, SUN, 12)
    return (poly([(-76, -104), (76, -104), (0, -248)], SKY, INK, 10) + stripes
            + poly([(-76, -104), (76, -104), (0, -248)], "none", INK, 10) + circle(0, -250, 20, HOTPINK, INK, 8))


def hat_crown():
    pts = [(-104, -100), (-114, -230), (-58, -170), (0, -252), (58, -170), (114, -230), (104, -100)]
    return (poly(pts, GOLD, shade(GOLD, 0.6), 10) + circle(0, -134, 18, RED, INK, 6)
            + circle(-60, -130, 13, SKY, INK, 6) + circle(60, -130, 13, GRASS, INK, 6)
            + circle(-114, -232, 12, WHITE, INK, 5) + circle(114, -232, 12, WHITE, INK, 5) + circle(0, -254, 12, WHITE, INK, 5))


def hat_top():
    return (ellipse(0, -104, 150, 28, "#4a3d5e", INK, 10) + rect(-86, -270, 172, 170, 18, "#4a3d5e", INK, 10)
            + rect(-86, -146, 172, 34, 0, RED, None) + rect(-86, -270, 172, 170, 18, "none", INK, 10)
            + rect(-60, -254, 20, 100, 10, WHITE, None, 0, 'opacity="0.25"'))


def hat_wizard():
    return (ellipse(0, -104, 150, 30, BLUE, INK, 10)
            + path("M -92 -110 C -60 -190 -10 -240 70 -272 C 40 -220 60 -170 92 -110 Z", BLUE, INK, 10)
            + poly(star_points(-10, -170, 24, 10), SUN, None) + poly(star_points(34, -214, 14, 6), SUN, None)
            + circle(60, -150, 8, WHITE, None))


def hat_cowboy():
    return (path("M -190 -120 C -170 -70 -100 -84 0 -84 C 100 -84 170 -70 190 -120 C 150 -100 100 -106 0 -106 "
                 "C -100 -106 -150 -100 -190 -120 Z", "#b5773a", INK, 10)
            + path("M -90 -100 C -100 -170 -80 -220 -40 -210 C -20 -190 20 -190 40 -210 C 80 -220 100 -170 90 -100 Z",
                   "#c98a48", INK, 10) + rect(-90, -130, 180, 22, 0, shade("#b5773a", 0.7), None))


def hat_chef():
    return (rect(-80, -166, 160, 66, 10, WHITE, INK, 10)
            + circle(-58, -186, 46, WHITE, INK, 10) + circle(58, -186, 46, WHITE, INK, 10) + circle(0, -212, 54, WHITE, INK, 10)
            + rect(-70, -172, 140, 40, 0, WHITE, None) + line(-80, -134, 80, -134, OUTLINE, 8))


def hat_heart_antennae():
    return (path(arc_path(0, -10, 128, 200, 340), "none", HOTPINK, 22)
            + path("M -70 -110 C -90 -160 -70 -190 -90 -220", "none", INK, 8)
            + path("M 70 -110 C 90 -160 70 -190 90 -220", "none", INK, 8)
            + path(heart_path(-92, -240, 34), RED, INK, 8) + path(heart_path(92, -240, 34), RED, INK, 8))


def hat_bow():
    return (path("M 40 -140 C 20 -210 -70 -220 -60 -150 C -56 -120 0 -126 40 -140 Z", HOTPINK, INK, 10)
            + path("M 40 -140 C 80 -210 170 -190 150 -130 C 140 -100 80 -120 40 -140 Z", HOTPINK, INK, 10)
            + circle(40, -140, 24, shade(HOTPINK, 0.8), INK, 8)
            + "".join(circle(x, y, 8, WHITE, None) for x, y in ((-20, -170), (110, -150), (0, -150))))


def hat_tiara():
    return (path(arc_path(0, -20, 116, 215, 325), "none", "#dfe6ef", 18)
            + poly([(-60, -116), (-40, -170), (0, -140), (40, -170), (60, -116)], "#dfe6ef", "#9aa6b5", 8)
            + path(heart_path(0, -176, 30), HOTPINK, INK, 8) + circle(-44, -170, 9, PINK, None) + circle(44, -170, 9, PINK, None))


def rose(x, y, r=26, col=RED):
    return (circle(x, y, r, col, INK, 6) + path("M %g %g a %g %g 0 1 1 %g 0" % (x - r * 0.5, y, r * 0.5, r * 0.5, r),
                                                  "none", shade(col, 0.7), 6)
            + ellipse(x + r * 0.9, y + r * 0.7, r * 0.6, r * 0.3, GREEN, INK, 4, 'transform="rotate(30 %g %g)"' % (x + r, y + r)))


def hat_roses():
    s = path(arc_path(0, 0, 124, 200, 340), "none", GREEN, 14)
    for a in (205, 235, 270, 305, 335):
        x = 124 * math.cos(math.radians(a))
        y = 124 * math.sin(math.radians(a))
        s += rose(x, y, 24, [RED, HOTPINK][a % 2])
    return s


def hat_beret():
    return (ellipse(-10, -124, 130, 52, RED, INK, 10, 'transform="rotate(-10 -10 -124)"')
            + line(-6, -176, 0, -196, INK, 10) + path(heart_path(60, -128, 26), PINK, INK, 6))


def hat_heart_crown():
    return (rect(-100, -138, 200, 34, 17, GOLD, shade(GOLD, 0.6), 8)
            + path(heart_path(-62, -170, 26), RED, INK, 6) + path(heart_path(0, -186, 34), HOTPINK, INK, 6)
            + path(heart_path(62, -170, 26), RED, INK, 6))


# ---- neckwear (category 4): neck frame, collar centre at (0, 0) ----

def collar(c, tag):
    return path("M -96 -14 Q 0 26 96 -14 L 96 12 Q 0 52 -96 12 Z", c, INK, 8) + tag


def tag_round():
    return circle(0, 52, 20, GOLD, shade(GOLD, 0.6), 6) + circle(0, 30, 6, shade(GOLD, 0.6), None)


def tag_bone():
    return (rect(-26, 44, 52, 18, 9, WHITE, INK, 5) + circle(-26, 44, 10, WHITE, INK, 5) + circle(-26, 62, 10, WHITE, INK, 5)
            + circle(26, 44, 10, WHITE, INK, 5) + circle(26, 62, 10, WHITE, INK, 5) + rect(-24, 45, 48, 16, 8, WHITE, None))


def tag_bell():
    return circle(0, 50, 22, SUN, shade(GOLD, 0.6), 6) + line(-16, 50, 16, 50, shade(GOLD, 0.6), 5) + circle(0, 60, 5, INK, None)


def tag_heart(c=RED):
    return path(heart_path(0, 54, 24), c, INK, 6)


def bandana(c, dots=WHITE):
    s = path("M -100 -10 Q 0 30 100 -10 L 0 110 Z", c, INK, 8)
    for x, y in ((-40, 24), (30, 28), (0, 60), (-10, 10), (50, 6)):
        s += circle(x, y, 7, dots, None)
    return s


def scarf():
    s = path("M -100 -16 Q 0 30 100 -16 L 100 20 Q 0 66 -100 20 Z", SKY, INK, 8)
    s += rect(30, 20, 50, 130, 14, SKY, INK, 8)
    for y in (50, 90, 130):
        s += rect(32, y, 46, 14, 0, WHITE, None)
    return s


def neckerchief():
    return path("M -100 -10 Q 0 30 100 -10 L 0 100 Z", SUN, INK, 8) + line(-50, 24, 50, 24, ORANGE, 10) + line(-26, 56, 26, 56, ORANGE, 10)


def bow_tie(c, dots=None):
    s = (path("M 0 20 L -80 -20 L -80 60 Z", c, INK, 8) + path("M 0 20 L 80 -20 L 80 60 Z", c, INK, 8))
    if dots:
        for x, y in ((-54, 10), (-54, 36), (54, 10), (54, 36)):
            s += dots(x, y)
    return s + rect(-18, 2, 36, 36, 10, shade(c, 0.8), INK, 8)


def medal():
    return (path("M -50 -10 L -10 70 L 10 70 L 50 -10", "none", BLUE, 22)
            + circle(0, 100, 38, GOLD, shade(GOLD, 0.6), 8) + poly(star_points(0, 100, 22, 10), WHITE, None))


def pearls():
    s = ""
    for i in range(11):
        a = math.radians(200 - i * 22)
        s += circle(96 * math.cos(a) * -1, 10 + 40 * math.sin(math.radians(i * 18)), 13, WHITE, "#9aa6b5", 5)
    return s


def lei():
    s = ""
    cols = [PINK, SUN, CORAL, LILAC, SKY]
    for i in range(9):
        x = -96 + i * 24
        y = 10 + 34 * math.sin(math.radians(i * 22.5))
        s += flower_small(x, y, cols[i % 5])
    return s


def ruffle():
    s = ""
    for i in range(8):
        x = -98 + i * 28
        y = 4 + 22 * math.sin(math.radians(i * 25.7))
        s += circle(x, y, 24, LILAC if i % 2 else shade(LILAC, 1.3), INK, 6)
    return s


def pendant():
    return path("M -90 -12 Q 0 60 90 -12", "none", GOLD, 8) + path(heart_path(0, 62, 30), RED, INK, 8)


def rose_collar():
    return collar(RED, "") + rose(44, 22, 26, HOTPINK) + rose(-30, 24, 20, RED)


def heart_garland():
    s = path("M -96 -8 Q 0 60 96 -8", "none", PINK, 6)
    for i in range(7):
        x = -84 + i * 28
        y = -2 + 36 * math.sin(math.radians(i * 30))
        s += path(heart_path(x, y, 14), [RED, HOTPINK][i % 2], INK, 4)
    return s


def locket():
    return (path("M -90 -12 Q 0 60 90 -12", "none", GOLD, 8)
            + path(heart_path(0, 66, 34), GOLD, shade(GOLD, 0.6), 8) + path(heart_path(0, 64, 16), HOTPINK, None))


def heart_dot(x, y):
    return path(heart_path(x, y, 8), WHITE, None)


def white_dot(x, y):
    return circle(x, y, 7, WHITE, None)


HEADWEAR = [
    [lambda: hat_cap(BLUE), hat_beanie, hat_sun, hat_bucket, hat_propeller, hat_sailor],
    [hat_party, hat_crown, hat_top, hat_wizard, hat_cowboy, hat_chef],
    [hat_heart_antennae, hat_bow, hat_tiara, hat_roses, hat_beret, hat_heart_crown],
]

NECKWEAR = [
    [lambda: collar(RED, tag_round()), lambda: collar(BLUE, tag_bone()), lambda: bandana(RED),
     scarf, lambda: collar(GREEN, tag_bell()), neckerchief],
    [lambda: bow_tie(RED), lambda: bow_tie(BLUE, white_dot), medal, pearls, lei, ruffle],
    [pendant, lambda: bow_tie(HOTPINK, heart_dot), rose_collar, lambda: collar(PINK, tag_heart()),
     heart_garland, locket],
]


def gift_pictures():
    """res-relative path -> svg text, for both image sets."""
    out = {}
    for s in (0, 1):
        out["g/%d/0/0/0" % s] = base(s)
        out["g/%d/1/0/0" % s] = dog(s)
        out["g/%d/2/0/0" % s] = sweater(s)
        for g in range(3):
            for i in range(6):
                out["g/%d/3/%d/%d" % (s, g, i)] = doc(W, H, head_frame(s, HEADWEAR[g][i]()))
                out["g/%d/4/%d/%d" % (s, g, i)] = doc(W, H, neck_frame(s, NECKWEAR[g][i]()))
    return out


import math  # noqa: E402  (used by the garlands above)
