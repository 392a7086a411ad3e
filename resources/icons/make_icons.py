#!/usr/bin/env python3
"""Draws the program's own icon and the tray's state icons: SVG for the icon theme, PNGs in the
hicolor sizes and ICO files for the Windows resources, all from one description of each picture,
with no library beyond Python's own (the build machine needs nothing else to make them).

Usage: make_icons.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys
import zlib

# A picture is a coloured disc on a 16-unit canvas with white marks on it: strokes (polylines
# with round ends) and dots. Shapes only, so that they read at 16 pixels.
STATES = {
    # broadband up: a tick on green
    "routerdesk-broadband-up": ((0x2E, 0x9E, 0x44), [[(4.6, 8.4), (7.0, 10.8), (11.6, 5.6)]], []),
    # broadband down or dialling: a downward arrow on amber
    "routerdesk-broadband-down": (
        (0xE0, 0x8A, 0x00),
        [[(8.0, 4.2), (8.0, 11.2)], [(5.0, 8.4), (8.0, 11.4), (11.0, 8.4)]],
        [],
    ),
    # router unreachable: a cross on grey
    "routerdesk-router-unreachable": (
        (0x6E, 0x6E, 0x6E),
        [[(5.2, 5.2), (10.8, 10.8)], [(10.8, 5.2), (5.2, 10.8)]],
        [],
    ),
    # login refused: an exclamation mark on red
    "routerdesk-login-refused": ((0xD0, 0x24, 0x24), [[(8.0, 4.0), (8.0, 8.8)]], [(8.0, 11.6)]),
    # nothing known yet: three dots on slate blue
    "routerdesk-state-unknown": ((0x4A, 0x6A, 0x96), [], [(4.9, 8.0), (8.0, 8.0), (11.1, 8.0)]),
}
STROKE = 1.9  # mark width, canvas units
DOT = 1.15  # dot radius, canvas units
RADIUS = 7.5  # the disc's radius
OUTLINE = 0.5  # a darker rim keeps the disc apart from a light or a dark panel

PNG_SIZES = [16, 22, 24, 32, 48, 64]
ICO_SIZES = [16, 20, 24, 32, 40, 48, 64]

# The program's own icon, in the "apps" context: a small router seen from the front, a rounded
# box in the themes' deep blue with two antennas and three lit lamps. Few, thick parts, so that
# it still reads as a router at 16 pixels, where antennas and lamps sit on whole pixels.
APP_NAME = "routerdesk"
APP_BODY = (0x00, 0x78, 0xD7)  # the themes' focus accent
APP_DARK = (0x1E, 0x4A, 0x7A)  # the themes' group box text: the rim
APP_ANTENNA = (0x2C, 0x6E, 0xB4)  # between the two, so that they show on a dark panel too
APP_LAMP = (0x8C, 0xF0, 0x9A)
APP_ANTENNAS = [((3.5, 1.5), (3.5, 8.0)), ((12.5, 1.5), (12.5, 8.0))]
APP_ANTENNA_WIDTH = 1.6
APP_BOX = (0.7, 7.0, 15.3, 14.8)  # left, top, right, bottom
APP_BOX_RADIUS = 2.2
APP_BOX_RIM = 0.7
APP_LAMPS = [(4.5, 10.5), (7.5, 10.5), (10.5, 10.5)]
APP_LAMP_RADIUS = 1.05
APP_PNG_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
APP_ICO_SIZES = [16, 20, 24, 32, 40, 48, 64, 128, 256]


def darker(rgb):
    return tuple(int(c * 0.7) for c in rgb)


def svg(colour, strokes, dots):
    fill = "#%02x%02x%02x" % colour
    rim = "#%02x%02x%02x" % darker(colour)
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">',
        f'<circle cx="8" cy="8" r="{RADIUS - OUTLINE / 2}" fill="{fill}" stroke="{rim}" '
        f'stroke-width="{OUTLINE}"/>',
    ]
    for line in strokes:
        points = " ".join(f"{x},{y}" for x, y in line)
        parts.append(
            f'<polyline points="{points}" fill="none" stroke="#ffffff" stroke-width="{STROKE}" '
            'stroke-linecap="round" stroke-linejoin="round"/>'
        )
    for x, y in dots:
        parts.append(f'<circle cx="{x}" cy="{y}" r="{DOT}" fill="#ffffff"/>')
    parts.append("</svg>\n")
    return "\n".join(parts)


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def sample(x, y, colour, strokes, dots):
    """The colour (r, g, b, a) at canvas point x, y."""
    r = math.hypot(x - 8.0, y - 8.0)
    if r > RADIUS:
        return None
    for line in strokes:
        for a, b in zip(line, line[1:]):
            if segment_distance(x, y, a, b) <= STROKE / 2:
                return (255, 255, 255)
    for dx, dy in dots:
        if math.hypot(x - dx, y - dy) <= DOT:
            return (255, 255, 255)
    if r > RADIUS - OUTLINE:
        return darker(colour)
    return colour


def raster(size, point, n=5):
    """RGBA rows, each pixel averaged over n x n samples of point(x, y) on the 16-unit canvas."""
    scale = 16.0 / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    c = point((px + (sx + 0.5) / n) * scale, (py + (sy + 0.5) / n) * scale)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(acc[i] // hits for i in range(3)) + (255 * hits // (n * n),))
        rows.append(row)
    return rows


def app_svg():
    left, top, right, bottom = APP_BOX
    inset = APP_BOX_RIM / 2
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">',
    ]
    for (x1, y1), (x2, y2) in APP_ANTENNAS:
        parts.append(
            f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="#%02x%02x%02x" '
            f'stroke-width="{APP_ANTENNA_WIDTH}" stroke-linecap="round"/>' % APP_ANTENNA
        )
    parts.append(
        f'<rect x="{left + inset:g}" y="{top + inset:g}" width="{right - left - APP_BOX_RIM:g}" '
        f'height="{bottom - top - APP_BOX_RIM:g}" rx="{APP_BOX_RADIUS - inset:g}" '
        f'fill="#%02x%02x%02x" stroke="#%02x%02x%02x" stroke-width="{APP_BOX_RIM}"/>'
        % (APP_BODY + APP_DARK)
    )
    for x, y in APP_LAMPS:
        parts.append(f'<circle cx="{x}" cy="{y}" r="{APP_LAMP_RADIUS}" fill="#%02x%02x%02x"/>'
                     % APP_LAMP)
    parts.append("</svg>\n")
    return "\n".join(parts)


def rounded_box_distance(x, y, box, radius):
    """How far inside the rounded box the point lies (negative: outside)."""
    left, top, right, bottom = box
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    if cx == x or cy == y:
        return min(x - left, right - x, y - top, bottom - y)
    return radius - math.hypot(x - cx, y - cy)


def app_point(x, y):
    """The colour of the program's icon at canvas point x, y (None where it is transparent)."""
    inside = rounded_box_distance(x, y, APP_BOX, APP_BOX_RADIUS)
    if inside >= 0:
        for lx, ly in APP_LAMPS:
            if math.hypot(x - lx, y - ly) <= APP_LAMP_RADIUS:
                return APP_LAMP
        return APP_DARK if inside < APP_BOX_RIM else APP_BODY
    for a, b in APP_ANTENNAS:
        if segment_distance(x, y, a, b) <= APP_ANTENNA_WIDTH / 2:
            return APP_ANTENNA
    return None


def png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico(images):
    """An ICO of 32-bit DIB images (every Windows and Wine reads them), with their AND masks;
    images from 128 pixels on are stored as PNG, as Windows' own big icons are (every Windows
    since Vista and Wine read them), which keeps each exe a third of a MiB smaller."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for rows in images:
        size = len(rows)
        if size >= 128:
            blob = png(rows)
            entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob),
                                       offset))
            blobs.append(blob)
            offset += len(blob)
            continue
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
        mask_stride = ((size + 31) // 32) * 4
        mask = b""
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x, px in enumerate(row):
                if px[3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        blob = info + pixels + mask
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob),
                                   offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as f:
        f.write(data)


def main():
    out = sys.argv[1]
    for name, (colour, strokes, dots) in STATES.items():
        write(os.path.join(out, "hicolor", "scalable", "status", name + ".svg"),
              svg(colour, strokes, dots))
        rasters = {s: raster(s, lambda x, y: sample(x, y, colour, strokes, dots))
                   for s in sorted(set(PNG_SIZES + ICO_SIZES))}
        for s in PNG_SIZES:
            write(os.path.join(out, "hicolor", f"{s}x{s}", "status", name + ".png"), png(rasters[s]))
        write(os.path.join(out, name + ".ico"), ico([rasters[s] for s in ICO_SIZES]))

    write(os.path.join(out, "hicolor", "scalable", "apps", APP_NAME + ".svg"), app_svg())
    # Fewer samples for the big sizes, where a pixel's share of an edge is small anyway: the
    # build should not wait for pure Python to sample a 256-pixel picture 25 times a pixel.
    rasters = {s: raster(s, app_point, 5 if s <= 64 else 3)
               for s in sorted(set(APP_PNG_SIZES + APP_ICO_SIZES))}
    for s in APP_PNG_SIZES:
        write(os.path.join(out, "hicolor", f"{s}x{s}", "apps", APP_NAME + ".png"), png(rasters[s]))
    write(os.path.join(out, APP_NAME + ".ico"), ico([rasters[s] for s in APP_ICO_SIZES]))


if __name__ == "__main__":
    main()
