"""Writes every picture of the game as SVG under assets/svg/, named like its file in res/."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dog  # noqa: E402
import gen_boxes  # noqa: E402
import gen_icon  # noqa: E402
import gen_ui  # noqa: E402


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "svg")
    pictures = {}
    pictures.update(gen_ui.images())
    pictures.update(gen_boxes.boxes())
    pictures.update(dog.gift_pictures())
    pictures.update(gen_icon.images())
    seen = {}
    for name, svg in sorted(pictures.items()):
        if svg in seen and name != "empty":
            sys.exit("%s draws the same picture as %s" % (name, seen[svg]))
        seen[svg] = name
        path = os.path.join(out_dir, name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(svg)
    print("%d pictures written to %s" % (len(pictures), out_dir))


if __name__ == "__main__":
    main()
