"""The application icon: the happy dog over a row of counting balls, on the
mint of the play field (512-px canvas; the menus get it from 48 to 512 px and
as SVG)."""

from svgkit import *  # noqa: F401,F403
import dog

S = 512


def ball(cx, cy, r, fill):
    return (circle(cx, cy, r, shade(fill, 0.86), None)
            + circle(cx - r * 0.08, cy - r * 0.1, r * 0.88, fill, None)
            + circle(cx, cy, r, "none", INK, 12)
            + ellipse(cx - r * 0.34, cy - r * 0.4, r * 0.28, r * 0.18, WHITE, None, 0,
                      'opacity="0.7" transform="rotate(-30 %g %g)"' % (cx - r * 0.34, cy - r * 0.4)))


def app_icon():
    body = rect(16, 16, 480, 480, 112, MINT, INK, 16)
    body += group(dog.face_icon(), "translate(256 214) scale(0.92)")
    for i, col in enumerate((CORAL, SUN, SKY)):
        body += ball(150 + i * 106, 418, 44, col)
    return doc(S, S, body)


def images():
    return {"icon": app_icon()}
