#!/usr/bin/env python3
"""Checks a screenshot of the compare page: every kind the comparison measured has its error line
drawn across its plot, the tolerance line is drawn on the translation plot (the one kind measured in
the tolerance's unit), both kinds of key bars are drawn, and red marks a figure only when a curve is
over what the level promises.

usage: check_report_png.py SCREENSHOT.png COMPARE.json

The page draws each kind's error line in a colour of its own and without anti-aliasing, so counting
the pixels of that exact colour finds the line wherever the browser placed the plot. Only the Python
standard library is used: the PNG is decoded here.
"""

import json
import struct
import sys
import zlib

# The colours the page draws with: the kinds' in src/cli/compare/compare_html_report.cpp, the tolerance's and
# the bars' in src/cli/compare/compare_svg_plot.h.
KIND_COLOURS = {
    "translation": (0x19, 0x71, 0xC2),
    "rotation": (0x9C, 0x36, 0xB5),
    "scale": (0x0C, 0x85, 0x99),
    "weights": (0xE6, 0x77, 0x00),
}
TOLERANCE = (0xE0, 0x31, 0x31)
# The page's "over" figures (src/cli/compare/compare_html_report.cpp).
OVER = (0xC9, 0x2A, 0x2A)
ORIGINAL_BAR = (0xAD, 0xB5, 0xBD)
OPTIMISED_BAR = (0x2F, 0x9E, 0x44)

# A colour matches within this much per channel (colour management may shift it by a step or two).
CLOSE = 6
# An error line spans most of its plot's 490 px wide area: at least this many columns carry its colour.
LINE_COLUMNS = 200
# The dashed tolerance line: at least this many pixels.
TOLERANCE_PIXELS = 150
# Each kind of bar: at least this many pixels over all joints.
BAR_PIXELS = 400


def decode_png(path):
    """Width, height, and rows of (r, g, b) tuples of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position = 8
    idat = bytearray()
    header = None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace != 0:
        raise ValueError("unsupported PNG layout: depth %d, colour type %d, interlace %d" % (depth, colour_type, interlace))
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(bytes(idat))
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        unfilter(kind, line, previous, channels)
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows


def unfilter(kind, line, previous, channels):
    if kind == 0:
        return
    for i in range(len(line)):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
        elif kind == 4:
            upper_left = previous[i - channels] if i >= channels else 0
            estimate = left + up - upper_left
            pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - upper_left)
            predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
            line[i] = (line[i] + predictor) & 0xFF
        else:
            raise ValueError("unknown PNG filter %d" % kind)


def close(pixel, colour):
    return all(abs(a - b) <= CLOSE for a, b in zip(pixel, colour))


def main():
    screenshot, comparison = sys.argv[1], sys.argv[2]
    with open(comparison) as file:
        report = json.load(file)
    _, _, rows = decode_png(screenshot)

    targets = dict(KIND_COLOURS, tolerance=TOLERANCE, original=ORIGINAL_BAR, optimised=OPTIMISED_BAR, over=OVER)
    pixels = {name: 0 for name in targets}
    columns = {name: set() for name in targets}
    for row in rows:
        for x, pixel in enumerate(row):
            if pixel == (255, 255, 255):
                continue
            for name, colour in targets.items():
                if close(pixel, colour):
                    pixels[name] += 1
                    columns[name].add(x)

    failures = []
    measured = [kind for kind in KIND_COLOURS if report[kind]["curves"] + report[kind]["restPoseCurves"] > 0]
    for kind in measured:
        if len(columns[kind]) < LINE_COLUMNS:
            failures.append("%s: its error line covers %d columns, expected at least %d"
                            % (kind, len(columns[kind]), LINE_COLUMNS))
    lines = 1 if "translation" in measured and report["tolerance"] > 0 else 0
    if pixels["tolerance"] < TOLERANCE_PIXELS * lines or (lines == 0 and pixels["tolerance"] > 0):
        failures.append("tolerance line: %d pixels, expected %s"
                        % (pixels["tolerance"], "at least %d" % TOLERANCE_PIXELS if lines else "none"))
    if report["withinTolerance"] != (pixels["over"] == 0):
        failures.append("red figures: %d pixels, but the comparison says %s"
                        % (pixels["over"], "every curve is within tolerance" if report["withinTolerance"]
                           else "a curve is over tolerance"))
    for bar in ("original", "optimised"):
        if pixels[bar] < BAR_PIXELS:
            failures.append("%s key bars: %d pixels, expected at least %d" % (bar, pixels[bar], BAR_PIXELS))

    for name in targets:
        print("%-12s %7d pixels in %4d columns" % (name, pixels[name], len(columns[name])))
    if failures:
        for failure in failures:
            print("FAILED: " + failure)
        return 1
    print("the page's plots are drawn: %s, the tolerance line, key bars; red only where a curve is over"
          % ", ".join(measured))
    return 0


if __name__ == "__main__":
    sys.exit(main())
