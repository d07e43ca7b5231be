"""Buttons, icons, balls, the machine parts and the loading ring (512-px canvases)."""

import math

from svgkit import *  # noqa: F401,F403
import dog

S = 512
C = S / 2


def icon(body, defs=""):
    return doc(S, S, body, defs)


# ---- buttons (nine-slice ones keep their corners inside the outer thirds) ----

def button(face, lip, edge, press=0):
    # A cushion: the lip shows below the face; pressing pushes the face down.
    return icon(
        rect(14, 14, 484, 484, 118, lip, edge, 10)
        + rect(24, 22 + press, 464, 452 - 10 - press, 108, face, None)
        + rect(64, 52 + press, 384, 34, 17, WHITE, None, 0, 'opacity="0.55"'))


def frame(fill, fill_op, edge, edge_op):
    return icon(rect(22, 22, 468, 468, 112, fill, edge, 16,
                     'fill-opacity="%g" stroke-opacity="%g"' % (fill_op, edge_op)))


def share_button(face, lip, press):
    cam = (rect(136, 196 + press, 240, 168, 40, SKY, INK, 14)
           + rect(196, 166 + press, 84, 44, 16, SKY, INK, 14)
           + circle(256, 282 + press, 58, WHITE, INK, 14)
           + circle(256, 282 + press, 28, BLUE, None)
           + circle(338, 230 + press, 12, SUN, None))
    heart = path(heart_path(370, 370 + press, 46), HOTPINK, INK, 12)
    return icon(rect(14, 14, 484, 484, 118, lip, OUTLINE, 10)
                + rect(24, 22 + press, 464, 442 - press, 108, face, None)
                + cam + heart)


# ---- balls and slots ----

def ball(fill, edge):
    # Flat sphere: a darker crescent low right, a soft highlight high left.
    return icon(circle(C, C, 226, shade(fill, 0.86), None)
                + circle(C - 18, C - 22, 200, fill, None)
                + circle(C, C, 226, "none", edge, 16)
                + ellipse(188, 168, 62, 40, WHITE, None, 0,
                          'opacity="0.7" transform="rotate(-30 188 168)"'))


def dots_contour():
    return icon(circle(C, C, 214, "none", BROWN, 22,
                       'stroke-opacity="0.5" stroke-dasharray="0.1 44.8"'))


# ---- machine parts ----

def pad(face, lip, edge):
    return icon(rect(18, 60, 476, 420, 96, lip, edge, 12)
                + rect(28, 66, 456, 380, 88, face, None)
                + rect(70, 92, 372, 30, 15, WHITE, None, 0, 'opacity="0.6"'))


def flower():
    petals = ""
    for i in range(8):
        a = i * 45
        col = [PINK, CORAL][i % 2]
        petals += ellipse(C, C - 150, 74, 104, col, INK, 12, 'transform="rotate(%d %g %g)"' % (a, C, C))
    return icon(petals + circle(C, C, 96, SUN, INK, 12)
                + circle(C - 30, C - 22, 12, ORANGE, None) + circle(C + 28, C - 26, 12, ORANGE, None)
                + circle(C + 4, C + 26, 12, ORANGE, None))


def stalk_segment(head):
    w = 512
    h = 1024
    rod = rect(196, 0 if not head else 80, 120, h - (0 if not head else 80), 0, GRASS, None)
    edges = (line(196, 80 if head else 0, 196, h, shade(GREEN, 0.8), 10)
             + line(316, 80 if head else 0, 316, h, shade(GREEN, 0.8), 10))
    joints = ""
    for y in (300, 812):
        joints += rect(180, y, 152, 44, 22, GREEN, shade(GREEN, 0.75), 10)
    leaf = ""
    if not head:
        leaf = (path("M 316 560 C 380 520 440 540 470 500 C 430 600 370 610 316 600 Z", GREEN,
                     shade(GREEN, 0.75), 8))
    body = rod + edges + joints + leaf
    if head:
        body += (rect(14, 10, 484, 96, 40, ORANGE, shade(ORANGE, 0.7), 12)
                 + rect(40, 22, 432, 22, 11, WHITE, None, 0, 'opacity="0.5"'))
    return doc(w, h, body)


def arrow(fill=BROWN, stroke=BROWN):
    d = "M 70 206 L 286 206 L 286 120 L 450 256 L 286 392 L 286 306 L 70 306 Z"
    return icon(path(d, fill, stroke, 40))


# ---- answer marks ----

def check(cx, cy, s, color=WHITE, sw=None):
    d = "M %g %g L %g %g L %g %g" % (cx - 0.55 * s, cy, cx - 0.15 * s, cy + 0.4 * s,
                                    cx + 0.6 * s, cy - 0.45 * s)
    return path(d, "none", color, sw or 0.22 * s)


def cross(cx, cy, s, color=WHITE, sw=None):
    return (line(cx - 0.45 * s, cy - 0.45 * s, cx + 0.45 * s, cy + 0.45 * s, color, sw or 0.22 * s)
            + line(cx + 0.45 * s, cy - 0.45 * s, cx - 0.45 * s, cy + 0.45 * s, color, sw or 0.22 * s))


def right_mark():
    return icon(circle(C, C, 150, GRASS, shade(GREEN, 0.7), 14) + check(C, C + 6, 180))


def right_big():
    burst = poly(star_points(C, C, 244, 190, 12, -90), SUN, shade(GOLD, 0.8), 10)
    return icon(burst + circle(C, C, 160, GRASS, shade(GREEN, 0.7), 14) + check(C, C + 6, 200)
                + circle(120, 110, 14, WHITE, None) + circle(400, 410, 10, WHITE, None))


def wrong_mark():
    return icon(circle(C, C, 150, CORAL, shade(RED, 0.75), 14) + cross(C, C, 150))


# ---- mode icons ----

def mini_box(x, y, s, col):
    return rect(x, y, s, s, s * 0.22, col, INK, 8)


def digit_hues(n):
    return [hsl(20 + 280 * i, 0.6, 0.62) for i in range(n)]


def mode0():
    cols = digit_hues(4)
    b = ""
    s = 62
    for c in range(4):
        for r in range(4 - c):
            b += mini_box(196 + c * s, 150 + r * s, s - 6, cols[c])
    lift = (rect(110, 348, 72, 26, 10, ORANGE, INK, 8) + line(146, 374, 146, 420, GREEN, 22)
            + circle(146, 310, 34, GREY, INK, 10))
    return icon(b + lift)


def mode1():
    balls = "".join(circle(120 + i * 72, 210, 32, [DARKGREY, GREY][i % 2], INK, 10) for i in range(4))
    row = "".join(mini_box(88 + i * 72, 260, 64, c) for i, c in enumerate(digit_hues(5)))
    press = rect(400, 168, 34, 86, 12, ORANGE, INK, 8) + line(434, 211, 480, 211, GREEN, 22)
    return icon(row + balls + press + path("M 380 130 L 300 130", "none", INK, 14)
                + path("M 320 110 L 296 130 L 320 150", "none", INK, 14))


def mode2():
    row = "".join(mini_box(66 + i * 76, 330, 70, c) for i, c in enumerate(digit_hues(5)))
    arc = path("M 120 300 Q 260 60 390 290", "none", BROWN, 12, 'stroke-dasharray="4 30"')
    return icon(row + arc + circle(270, 150, 36, GREY, INK, 10)
                + circle(104, 294, 30, DARKGREY, INK, 10))


def keypad(cells):
    b = ""
    for i, col in enumerate(cells):
        x = 106 + (i % 3) * 104
        y = 106 + (i // 3) * 104
        b += rect(x, y, 92, 92, 24, col, INK, 10)
    return b


def mode3():
    cols = digit_hues(9)
    return icon(keypad(cols))


def mode4():
    cols = digit_hues(9)
    order = [4, 0, 7, 2, 8, 5, 1, 6, 3]
    arrows = (path("M 150 84 Q 256 10 362 84", "none", BROWN, 16)
              + path("M 340 56 L 364 86 L 328 98", "none", BROWN, 16)
              + path("M 362 428 Q 256 502 150 428", "none", BROWN, 16)
              + path("M 172 456 L 148 426 L 184 414", "none", BROWN, 16))
    return icon(keypad([cols[k] for k in order]) + arrows)


# ---- play-screen icons ----

def exit_icon():
    door = rect(150, 100, 170, 312, 30, SKY, INK, 14) + circle(290, 262, 13, INK, None)
    out = (path("M 300 256 L 440 256", "none", CORAL, 36)
           + path("M 390 200 L 446 256 L 390 312", "none", CORAL, 36))
    return icon(rect(120, 404, 230, 20, 10, BROWN, None, 0, 'opacity="0.3"') + door + out)


def exit_w2():
    return icon(cross(C, C, 260, CORAL, 64) + cross(C, C, 260, shade(CORAL, 1.4), 30))


def kind_digit():
    c = digit_hues(3)
    return icon(circle(C - 62, 300, 58, c[0], INK, 12) + circle(C + 62, 300, 58, c[0], INK, 12)
                + circle(C, 192, 58, c[0], INK, 12))


def kind_sum():
    c = digit_hues(3)
    return icon(circle(130, 214, 46, c[0], INK, 12) + circle(130, 316, 46, c[0], INK, 12)
                + line(C - 42, C, C + 42, C, BROWN, 26) + line(C, C - 42, C, C + 42, BROWN, 26)
                + circle(382, 200, 46, c[1], INK, 12) + circle(382, 300, 46, c[1], INK, 12)
                + circle(382, 400, 46, c[1], INK, 12))


def snail():
    body = path("M 96 380 C 96 330 140 320 200 330 L 400 330 C 440 330 450 380 420 390 Z",
                SUN, INK, 14)
    shell = circle(270, 250, 100, CORAL, INK, 14) + path(
        "M 270 250 m -20 0 a 20 20 0 1 1 40 0 a 46 46 0 1 1 -92 0 a 72 72 0 1 1 144 0",
        "none", INK, 12)
    head = (path("M 130 340 C 110 290 120 250 150 240", "none", INK, 12)
            + path("M 160 340 C 160 290 180 260 200 250", "none", INK, 12)
            + circle(150, 236, 14, INK, None) + circle(200, 246, 14, INK, None)
            + circle(140, 360, 8, INK, None))
    return icon(body + shell + head)


def bunny():
    ears = (ellipse(300, 130, 26, 80, WHITE, INK, 12, 'transform="rotate(-35 300 130)"')
            + ellipse(340, 150, 26, 80, WHITE, INK, 12, 'transform="rotate(-15 340 150)"')
            + ellipse(300, 130, 10, 52, PINK, None, 0, 'transform="rotate(-35 300 130)"'))
    body = ellipse(230, 320, 130, 88, WHITE, INK, 14)
    head = circle(350, 250, 70, WHITE, INK, 14) + circle(372, 238, 11, INK, None) + circle(
        412, 262, 10, PINK, None)
    tail = circle(100, 290, 30, WHITE, INK, 12)
    feet = ellipse(300, 404, 56, 22, WHITE, INK, 12) + ellipse(160, 396, 40, 20, WHITE, INK, 12)
    lines = "".join(line(20, y, 70 + (y % 40), y, SKY, 14) for y in (250, 320, 390))
    return icon(group(lines + tail + ears + body + feet + head, "translate(40 30) scale(0.88)"))


def trash():
    return icon(rect(150, 170, 212, 250, 34, SKY, INK, 14)
                + rect(126, 124, 260, 48, 20, BLUE, INK, 14) + rect(220, 92, 72, 36, 14, BLUE, INK, 12)
                + line(206, 220, 206, 370, WHITE, 18) + line(256, 220, 256, 370, WHITE, 18)
                + line(306, 220, 306, 370, WHITE, 18))


def hand(finger_up=True):
    """Cartoon glove pointing up, palm centre near (256, 330)."""
    return (rect(214, 90, 76, 200, 38, WHITE, INK, 14)
            + rect(170, 250, 200, 170, 70, WHITE, INK, 14)
            + rect(292, 230, 62, 100, 31, WHITE, INK, 12)
            + rect(340, 250, 56, 92, 28, WHITE, INK, 12)
            + ellipse(168, 300, 38, 62, WHITE, INK, 12, 'transform="rotate(-30 168 300)"')
            + rect(186, 410, 168, 40, 16, SKY, INK, 12))


def hand_touch():
    rings = (path(arc_path(252, 122, 60, 200, 340), "none", ORANGE, 16)
             + path(arc_path(252, 122, 96, 205, 335), "none", ORANGE, 14, 'opacity="0.7"'))
    return icon(rings + group(hand(), "translate(26 52) scale(0.9)"))


def hand_move():
    arrows = (line(60, 150, 190, 150, ORANGE, 22) + path("M 100 110 L 56 150 L 100 190", "none", ORANGE, 22)
              + line(320, 150, 452, 150, ORANGE, 22) + path("M 412 110 L 456 150 L 412 190", "none", ORANGE, 22))
    return icon(arrows + group(hand(), "translate(0 30)"))


def gift_box_icon(body, ribbon, edge=INK):
    return (rect(126, 236, 260, 190, 24, body, edge, 14) + rect(108, 186, 296, 64, 20, shade(body, 1.15), edge, 14)
            + rect(234, 186, 44, 240, 0, ribbon, None) + line(234, 186, 234, 426, edge, 8)
            + line(278, 186, 278, 426, edge, 8)
            + ellipse(210, 160, 48, 30, ribbon, edge, 12, 'transform="rotate(-25 210 160)"')
            + ellipse(302, 160, 48, 30, ribbon, edge, 12, 'transform="rotate(25 302 160)"')
            + circle(256, 180, 20, ribbon, edge, 12))


def no_gifts():
    return icon(gift_box_icon("#d9d4ce", "#b8b2ab", DARKGREY)
                + circle(390, 110, 20, DARKGREY, None) + circle(430, 70, 13, DARKGREY, None)
                + circle(456, 40, 8, DARKGREY, None))


def speaker(on):
    sp = (rect(110, 200, 80, 112, 18, SUN, INK, 14)
          + path("M 190 200 L 280 124 L 280 388 L 190 312 Z", ORANGE, INK, 14))
    if on:
        sp += path(arc_path(290, 256, 70, -45, 45), "none", BLUE, 22)
        sp += path(arc_path(290, 256, 130, -45, 45), "none", BLUE, 22)
    else:
        sp += cross(390, 256, 130, CORAL, 30)
    return icon(sp)


def star_icon(with_stats):
    body = poly(star_points(C, 270, 210, 96), SUN, shade(GOLD, 0.7), 18)
    body += circle(210, 250, 14, INK, None) + circle(300, 250, 14, INK, None)
    body += path("M 220 300 Q 256 336 292 300", "none", INK, 12)
    if with_stats:
        body += rect(330, 330, 150, 150, 30, WHITE, INK, 12)
        body += rect(356, 410, 24, 46, 6, CORAL, None) + rect(394, 380, 24, 76, 6, SKY, None)
        body += rect(432, 356, 24, 100, 6, GRASS, None)
    return icon(body)


def stats_icon():
    return icon(rect(90, 90, 332, 332, 50, WHITE, INK, 14)
                + rect(140, 290, 52, 90, 14, CORAL, INK, 10) + rect(230, 210, 52, 170, 14, SUN, INK, 10)
                + rect(320, 150, 52, 230, 14, GRASS, INK, 10))


def film(color):
    holes = "".join(rect(126 + i * 58, y, 30, 24, 6, WHITE, None) for i in range(5) for y in (140, 348))
    return icon(rect(100, 120, 312, 272, 30, color, INK, 14) + holes
                + path("M 226 206 L 306 256 L 226 306 Z", WHITE, WHITE, 16))


def banner_off():
    b = rect(40, 190, 432, 132, 26, SKY, INK, 14) + rect(76, 222, 100, 68, 14, SUN, None)
    b += rect(200, 230, 230, 18, 9, WHITE, None) + rect(200, 266, 160, 18, 9, WHITE, None)
    b += circle(256, 256, 190, "none", CORAL, 34, 'opacity="0.9"')
    b += line(122, 390, 390, 122, CORAL, 34)
    return icon(b)


def interstitial():
    return icon(rect(150, 60, 212, 392, 40, BLUE, INK, 14) + rect(172, 100, 168, 290, 16, MINT, None)
                + path("M 224 196 L 304 246 L 224 296 Z", CORAL, CORAL, 16)
                + circle(256, 420, 14, WHITE, None))


# ---- statistics icons ----

def v_icon():
    return icon(check(C, C + 10, 340, GREEN, 80))


def x_icon():
    return icon(cross(C, C, 300, RED, 76))


def clock():
    ticks = "".join(line(C + 150 * math.cos(math.radians(a)), C + 150 * math.sin(math.radians(a)),
                         C + 172 * math.cos(math.radians(a)), C + 172 * math.sin(math.radians(a)), INK, 14)
                    for a in range(0, 360, 90))
    return icon(circle(C, C, 210, WHITE, SKY, 34) + ticks
                + line(C, C, C, C - 120, INK, 22) + line(C, C, C + 90, C + 40, INK, 22)
                + circle(C, C, 18, CORAL, None))


def touch4():
    return icon(circle(256, 110, 60, "none", ORANGE, 18) + group(hand(), "translate(0 20)"))


def tip_icon():
    rays = "".join(line(C + 170 * math.cos(math.radians(a)), 220 + 170 * math.sin(math.radians(a)),
                        C + 220 * math.cos(math.radians(a)), 220 + 220 * math.sin(math.radians(a)), ORANGE, 22)
                   for a in (-160, -125, -90, -55, -20))
    return icon(rays + circle(C, 220, 130, SUN, INK, 14)
                + rect(200, 330, 112, 80, 20, GREY, INK, 14) + line(206, 372, 306, 372, INK, 10)
                + path("M 226 240 Q 256 200 286 240", "none", ORANGE, 14))


def icon_new():
    return icon(poly(star_points(C, C, 220, 120, 8, -90), TEAL, shade(TEAL, 0.7), 16)
                + path("M 200 200 A 80 80 0 1 0 320 240", "none", WHITE, 26)
                + path("M 300 196 L 322 244 L 272 250", "none", WHITE, 26))


def stat_pod():
    return icon(ellipse(C + 30, C - 120, 90, 44, GRASS, INK, 12, 'transform="rotate(-30 286 136)"')
                + circle(C, C + 20, 170, GREEN, INK, 16) + circle(C - 60, C - 40, 40, WHITE, None, 0, 'opacity="0.5"'))


def stalk(color):
    # 1:8 rod; the centre third of each axis stretches, caps stay in the outer thirds.
    w, h = 96, 768
    edge = shade(color, 0.75)
    # Corners of radius 24 stay inside the 32-px side thirds, so dropping the middle
    # column (the stems are drawn two thirds wide) leaves a clean rod.
    body = (rect(6, -40, 84, 40 + 640, 24, color, edge, 8)
            + rect(13, 0, 12, 600, 6, WHITE, None, 0, 'opacity="0.45"'))
    return doc(w, h, body)


# ---- loading ring ----

RING_IN, RING_OUT = 178, 236


def pental():
    a0, a1 = -90 - 15.5, -90 + 15.5
    p = []
    for a in (a0, a1):
        p.append((C + RING_OUT * math.cos(math.radians(a)), C + RING_OUT * math.sin(math.radians(a))))
    q = []
    for a in (a1, a0):
        q.append((C + RING_IN * math.cos(math.radians(a)), C + RING_IN * math.sin(math.radians(a))))
    d = ("M %g %g A %d %d 0 0 1 %g %g L %g %g A %d %d 0 0 0 %g %g Z"
         % (p[0][0], p[0][1], RING_OUT, RING_OUT, p[1][0], p[1][1], q[0][0], q[0][1], RING_IN, RING_IN,
            q[1][0], q[1][1]))
    return icon(path(d, ORANGE, shade(ORANGE, 0.72), 12))


def center():
    return icon(circle(C, C, 160, CREAM, OUTLINE, 10) + group(dog.face_icon(), "translate(%g %g) scale(0.76)" % (C, C + 8)))


def empty():
    return icon("")


def images():
    """name -> svg text"""
    out = {
        "b_u": button(CREAM, "#e6dcb8", OUTLINE),
        "b_s": button("#ffe08a", "#e8b64c", "#d9a441", 8),
        "b_s_red": button("#ffa597", "#e0705f", "#cc5c4c", 8),
        "sm_u": frame(WHITE, 0.16, BROWN, 0.35),
        "sm_s3": frame("#ffe08a", 0.45, BROWN, 0.6),
        "512": icon(circle(C, C, 214, WHITE, OUTLINE, 10, 'fill-opacity="0.4" stroke-opacity="0.8"')),
        "b_transparent_u": icon(rect(20, 20, 472, 472, 110, WHITE, None, 0, 'fill-opacity="0.03"')),
        "b_fbp2_u": share_button(CREAM, "#e6dcb8", 0),
        "b_fbp2_s": share_button("#ffe08a", "#e8b64c", 8),
        "ball_gray_dark": ball("#8d8279", "#5e554e"),
        "ball_gray_middle": ball("#b9b2aa", "#857c74"),
        "ball_gray_light": ball("#f3efe9", "#a8a098"),
        "dots_contur": dots_contour(),
        "pad1": pad(SUN, "#e9b43c", shade(GOLD, 0.7)),
        "pad2": pad(WHITE, "#dfe9e4", OUTLINE),
        "flower": flower(),
        "tree_head": stalk_segment(True),
        "tree": stalk_segment(False),
        "arrow": arrow(),
        "right": right_mark(),
        "right_big": right_big(),
        "wrong": wrong_mark(),
        "mode0": mode0(),
        "mode1": mode1(),
        "mode2": mode2(),
        "mode3": mode3(),
        "mode4": mode4(),
        "exit_": exit_icon(),
        "exit_w2": exit_w2(),
        "empty": empty(),
        "m_n": kind_digit(),
        "m_p": kind_sum(),
        "speed_slower": snail(),
        "speed_faster": bunny(),
        "clear_stat": trash(),
        "hand_touch": hand_touch(),
        "hand_move": hand_move(),
        "no_gifts": no_gifts(),
        "speaker": speaker(True),
        "speaker_no": speaker(False),
        "ad_star": star_icon(False),
        "ad_star_stat": star_icon(True),
        "stats": stats_icon(),
        "film": film(BLUE),
        "film_grey": film("#c4beb7"),
        "banner_yx_2": banner_off(),
        "interstitial": interstitial(),
        "v": v_icon(),
        "x": x_icon(),
        "clock": clock(),
        "touch4": touch4(),
        "tip": tip_icon(),
        "icon_new": icon_new(),
        "stat_pod_3": stat_pod(),
        "stalk_green": stalk(GRASS),
        "stalk_red": stalk(CORAL),
        "stalk_blue": stalk(SKY),
        "stalk_yellow": stalk(SUN),
        "pental": pental(),
        "center": center(),
        "Tallyvox_ad_banner_800x227": promo_banner(),
    }
    return out


def promo_banner():
    w, h = 800, 227
    cols = digit_hues(9)
    body = rect(6, 6, w - 12, h - 12, 56, MINT, OUTLINE, 10)
    body += rect(6, h - 62, w - 12, 56, 0, FRAME, None, 0, 'clip-path="url(#bclip)"')
    body += rect(6, 6, w - 12, h - 12, 56, "none", OUTLINE, 10)
    for i in range(6):
        body += rect(40 + (i % 3) * 38, 44 + (i // 3) * 38, 32, 32, 8, cols[i], INK, 5)
    body += circle(66, 150, 20, "#8d8279", "#5e554e", 5) + circle(110, 150, 20, "#f3efe9", "#a8a098", 5)
    body += circle(154, 150, 20, "#b9b2aa", "#857c74", 5)
    body += ('<text x="400" y="124" text-anchor="middle" font-family="Andika" font-weight="bold" '
             'font-size="96" fill="%s">Tallyvox</text>' % BROWN)
    body += ('<text x="400" y="196" text-anchor="middle" font-family="Andika" font-weight="bold" '
             'font-size="44" fill="%s">2 + 3 = 5</text>' % shade(BROWN, 1.35))
    body += group(dog.face_icon(), "translate(702 112) scale(0.5)")
    defs = '<clipPath id="bclip"><rect x="6" y="6" width="%d" height="%d" rx="56"/></clipPath>' % (w - 12, h - 12)
    return doc(w, h, body, defs)
