#!/usr/bin/env python3
"""Draws the main window's eight toolbar pictures into share/images.

Each picture is a monochrome mask (black on transparent, 72 x 72 pixels) that
the toolbar tints with the text colour of the palette, like a symbol. The
shapes are drawn with ImageMagick on white, and the darkness then becomes the
alpha channel. Run from the repository root: scripts/draw-toolbar-icons.py
"""
import math
import os
import subprocess

SIZE = 72
STROKE = 5.5
OUT = os.path.join(os.path.dirname(__file__), "..", "share", "images")


def stroke(width=STROKE, colour="black"):
    return ["-fill", "none", "-stroke", colour, "-strokewidth", str(width)]


def fill(colour="black"):
    return ["-fill", colour, "-stroke", "none"]


def draw(*primitives):
    return ["-draw", " ".join(("stroke-linecap round", "stroke-linejoin round") + primitives)]


def tray():
    # An open box: its top edge has a gap for the arrow.
    return stroke() + draw("path 'M 24 30 L 14 30 L 14 63 L 58 63 L 58 30 L 48 30'")


def printer_body():
    return (stroke() + draw("roundrectangle 8,26 64,52 6,6")
            + stroke() + draw("rectangle 20,10 52,26")
            + ["-fill", "white", "-stroke", "black", "-strokewidth", str(STROKE)]
            + draw("rectangle 20,42 52,64"))


def gear():
    teeth, outer, inner, cx, cy = 8, 31.0, 23.0, 36.0, 36.0
    points = []
    for i in range(teeth * 4):
        angle = (i / (teeth * 4.0)) * 2 * math.pi - math.pi / 2
        r = outer if (i % 4) in (1, 2) else inner
        points.append("%.2f,%.2f" % (cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return (fill() + draw("polygon " + " ".join(points))
            + fill("white") + draw("circle 36,36 36,46"))


PICTURES = {
    # Open: an arrow out of the box.
    "square.and.arrow.up": tray() + stroke() + draw("line 36,48 36,8", "polyline 24,20 36,8 48,20"),
    # Save: an arrow into the box.
    "square.and.arrow.down": tray() + stroke() + draw("line 36,4 36,44", "polyline 24,32 36,44 48,32"),
    # Save As: the arrow into a filled box.
    "square.and.arrow.down_.fill": fill() + draw("roundrectangle 11,27 61,66 6,6")
        + stroke() + draw("line 36,3 36,27")
        + stroke(colour="white") + draw("line 36,27 36,54", "polyline 25,43 36,54 47,43"),
    # Export: a picture with hills and a sun.
    "photo": stroke() + draw("roundrectangle 7,13 65,59 6,6")
        + fill() + draw("polygon 11,56 27,34 39,48 47,40 61,56", "circle 49,26 49,32"),
    # Anniversaries: a wrapped present with a bow.
    "gift": stroke() + draw("rectangle 14,34 58,64", "rectangle 9,24 63,34", "line 36,24 36,64")
        + stroke(4.5) + draw("ellipse 27,16 9,7 0,360", "ellipse 45,16 9,7 0,360"),
    # Page setup: a printer whose sheet shows a dot pattern.
    "printer.dotmatrix": printer_body()
        + fill() + draw("circle 28,51 28,53.6", "circle 36,51 36,53.6", "circle 44,51 44,53.6",
                        "circle 28,58 28,60.6", "circle 36,58 36,60.6", "circle 44,58 44,60.6"),
    # Print: a printer with a printed sheet.
    "printer": printer_body() + stroke(3.5) + draw("line 27,51 45,51", "line 27,57 45,57"),
    # Preferences: a gear wheel.
    "gearshape": gear(),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, primitives in PICTURES.items():
        target = os.path.join(OUT, name + ".png")
        subprocess.run(
            ["convert", "-size", "%dx%d" % (SIZE, SIZE), "xc:white",
             ] + primitives
            + ["(", "+clone", "-colorspace", "gray", "-negate", ")",
               "-alpha", "off", "-compose", "CopyOpacity", "-composite",
               "-channel", "RGB", "-evaluate", "set", "0", "+channel",
               "-strip", "PNG32:" + target],
            check=True)
        print(target)


if __name__ == "__main__":
    main()
