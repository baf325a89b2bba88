#!/usr/bin/env python3
# make_images.py: draws the window's images (toolbar strip, the two icons, the About picture)
# and writes them as PNG files next to this script. Standard library only; rerun after a change.
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# The sixteen colours of the classic 4-bit palette; the toolbar and icons use only these.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER, GREY, RED, LIME, YELLOW, BLUE, \
    MAGENTA, CYAN, WHITE = VGA


class Canvas:
    """An RGB raster with a few filled shapes; None marks a transparent pixel."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            self.rect(x - (width - 1) // 2, y - (width - 1) // 2, x + width // 2, y + width // 2, c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(min(ys), max(ys) + 1):
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= y < by) or (by <= y < ay):
                    xs.append(ax + (y + 0.5 - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(round(a), round(b)):
                    self.put(x, y, c)

    def outline(self, pts, c):
        for a, b in zip(pts, pts[1:] + pts[:1]):
            self.line(a[0], a[1], b[0], b[1], c)

    def disc(self, cx, cy, r, c, ring=None):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
                if d <= r:
                    self.put(x, y, ring if ring and d > r - 1.2 else c)

    def arc(self, cx, cy, r, width, c, keep):
        """A ring of the given width, only where keep(dx, dy) holds."""
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                if r - width <= (dx * dx + dy * dy) ** 0.5 <= r and keep(dx, dy):
                    self.put(x, y, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] is not None:
                    self.put(ox + x, oy + y, other.px[y][x])

    def scaled_down(self, f):
        out = Canvas(self.w // f, self.h // f)
        for y in range(out.h):
            for x in range(out.w):
                out.px[y][x] = self.px[y * f + f // 2][x * f + f // 2]
        return out


# ==== PNG writing ====

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)


def write_png(name, canvas, palette16):
    """Writes a palette PNG of the sixteen colours plus a transparent entry, or an RGB PNG."""
    rows = []
    if palette16:
        pal = [(255, 0, 255)] + VGA  # entry 0 is transparent; 1 to 16 are the drawing colours
        for row in canvas.px:
            rows.append(b"\0" + bytes(0 if p is None else 1 + VGA.index(p) for p in row))
        head = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 3, 0, 0, 0)
        extra = chunk(b"PLTE", b"".join(bytes(c) for c in pal)) + chunk(b"tRNS", b"\0")
    else:
        for row in canvas.px:
            rows.append(b"\0" + b"".join(bytes(p) for p in row))
        head = struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 2, 0, 0, 0)
        extra = b""
    data = zlib.compress(b"".join(rows), 9)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + extra + chunk(b"IDAT", data) + \
        chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


# ==== a 5 x 7 pixel font for the few letters the pictures carry ====

GLYPHS = {
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "e": ["00000", "00000", "01110", "10001", "11111", "10000", "01110"],
    "l": ["01100", "00100", "00100", "00100", "00100", "00100", "01110"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    ":": ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    "=": ["00000", "00000", "11111", "00000", "11111", "00000", "00000"],
}


def text(cv, x, y, s, c, scale=1):
    for ch in s:
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    cv.rect(x + gx * scale, y + gy * scale, x + gx * scale + scale - 1,
                            y + gy * scale + scale - 1, c)
        x += 6 * scale


# ==== toolbar images, 32 x 32 each ====

def open_folder():
    cv = Canvas(32, 32)
    cv.polygon([(2, 8), (11, 8), (13, 11), (26, 11), (26, 26), (2, 26)], OLIVE)
    cv.outline([(2, 8), (11, 8), (13, 11), (26, 11), (26, 26), (2, 26)], BLACK)
    cv.rect(5, 13, 24, 15, WHITE)  # a sheet standing in the folder
    front = [(7, 16), (30, 16), (25, 27), (2, 27)]
    cv.polygon(front, YELLOW)
    cv.outline(front, BLACK)
    cv.line(8, 18, 27, 18, WHITE)
    return cv


def diskette_with_pen():
    cv = Canvas(32, 32)
    body = [(2, 3), (25, 3), (28, 6), (28, 28), (2, 28)]
    cv.polygon(body, NAVY)
    cv.outline(body, BLACK)
    cv.rect(8, 3, 21, 11, SILVER)  # the metal shutter
    cv.rect(16, 5, 19, 9, NAVY)
    cv.rect(6, 16, 24, 27, WHITE)  # the label, lined
    for y in (19, 22, 25):
        cv.line(8, y, 22, y, GREY)
    cv.line(31, 8, 16, 25, YELLOW, 3)  # the pen across the label
    cv.line(31, 6, 30, 8, RED, 3)
    cv.line(16, 25, 14, 28, BLACK, 2)
    return cv


def arrow(cv, x0, y0, x1, y1, c):
    cv.line(x0, y0, x1, y1, c)
    dx, dy = (x1 > x0) - (x1 < x0), (y1 > y0) - (y1 < y0)
    for i in (1, 2):
        cv.put(x1 - dx * i - dy * i, y1 - dy * i - dx * i, c)
        cv.put(x1 - dx * i + dy * i, y1 - dy * i + dx * i, c)


def four_squares():
    cv = Canvas(32, 32)
    for (x, y, c) in ((2, 2, RED), (20, 2, LIME), (20, 20, BLUE), (2, 20, YELLOW)):
        cv.rect(x, y, x + 9, y + 9, c)
        cv.frame(x, y, x + 9, y + 9, BLACK)
    arrow(cv, 13, 6, 18, 6, BLACK)    # red to green
    arrow(cv, 25, 13, 25, 18, BLACK)  # green to blue
    arrow(cv, 18, 25, 13, 25, BLACK)  # blue to yellow
    arrow(cv, 6, 18, 6, 13, BLACK)    # yellow back to red
    return cv


def scroll():
    cv = Canvas(32, 32)
    cv.rect(7, 6, 24, 26, WHITE)
    cv.frame(7, 6, 24, 26, BLACK)
    for y in (10, 13, 16, 19, 22):
        cv.line(10, y, 21 if y != 22 else 16, y, GREY)
    for (y0, y1) in ((2, 6), (26, 30)):  # the two rolls
        cv.rect(4, y0, 27, y1, YELLOW)
        cv.frame(4, y0, 27, y1, BLACK)
        cv.line(5, y0 + 1, 26, y0 + 1, WHITE)
        cv.rect(2, y0 + 1, 3, y1 - 1, OLIVE)
        cv.rect(28, y0 + 1, 29, y1 - 1, OLIVE)
    return cv


def question_mark():
    cv = Canvas(32, 32)
    cv.arc(16, 10.5, 8.5, 4, BLUE, lambda dx, dy: dy < 0 or dx > 0)
    cv.rect(14, 16, 17, 22, BLUE)  # the stem under the hook
    cv.rect(14, 25, 17, 28, BLUE)  # the dot
    cv.arc(16, 10.5, 8.5, 1, NAVY, lambda dx, dy: dy < -2)
    return cv


# ==== icons: the program (a parse tree) and its grammar files (a page with productions) ====

def tree(cv, s):
    """A small parse tree drawn at scale s (1 for 16 x 16, 2 for 32 x 32)."""
    nodes = ((8, 3, RED), (4, 8.5, LIME), (12, 8.5, YELLOW), (10, 13, CYAN), (13.5, 13, CYAN))
    for a, b in ((0, 1), (0, 2), (2, 3), (2, 4)):
        cv.line(round(nodes[a][0] * s), round(nodes[a][1] * s), round(nodes[b][0] * s),
                round(nodes[b][1] * s), WHITE, s)
    for (x, y, c) in nodes:
        cv.disc(x * s, y * s, 2.2 * s if s > 1 else 1.9, c, BLACK if s > 1 else None)


def program_icon(size):
    s = size // 16
    cv = Canvas(size, size)
    cv.rect(0, 0, size - 1, size - 1, NAVY)
    cv.frame(0, 0, size - 1, size - 1, BLACK)
    tree(cv, s)
    return cv


def document_icon(size):
    s = size // 16
    cv = Canvas(size, size)
    page = [(2 * s, 0), (10 * s, 0), (14 * s - 1, 4 * s), (14 * s - 1, size - 1), (2 * s, size - 1)]
    cv.polygon(page, WHITE)
    cv.outline(page, BLACK)
    cv.polygon([(10 * s, 0), (10 * s, 4 * s), (14 * s, 4 * s)], SILVER)
    cv.outline([(10 * s, 0), (10 * s, 4 * s), (14 * s - 1, 4 * s)], BLACK)
    for i, y in enumerate((6, 9, 12)):
        cv.rect(4 * s, y * s, 5 * s, y * s + s - 1, (RED, GREEN, BLUE)[i])  # a rule's name
        cv.line(7 * s, y * s, 12 * s, y * s, GREY, s)                      # its alternatives
    return cv


# ==== the About picture, 109 x 80, full colour ====

def about_picture():
    cv = Canvas(109, 80)
    for y in range(80):  # evening-blue gradient
        c = (20 + y, 40 + y, 110 + y)
        for x in range(109):
            cv.px[y][x] = c
    text(cv, 6, 6, "Qel", (255, 230, 120), 2)
    nodes = {"E0": (72, 12), "E1": (52, 36), "+": (72, 36), "T0": (92, 36),
             "T1": (52, 60), "F": (92, 60)}
    for a, b in (("E0", "E1"), ("E0", "+"), ("E0", "T0"), ("E1", "T1"), ("T0", "F")):
        cv.line(*nodes[a], *nodes[b], (230, 230, 230), 2)
    colours = {"E": (220, 70, 60), "+": (240, 200, 60), "T": (70, 170, 90), "F": (80, 140, 230)}
    for name, (x, y) in nodes.items():
        cv.disc(x, y, 8.5, colours[name[0]], (20, 20, 30))
        text(cv, x - 2, y - 3, name[0], (255, 255, 255))
    text(cv, 6, 66, "E::=E+T", (255, 255, 255))
    return cv


def main():
    strip = Canvas(5 * 32, 32)
    for i, draw in enumerate((open_folder, diskette_with_pen, four_squares, scroll, question_mark)):
        strip.blit(draw(), 32 * i, 0)
    write_png("toolbar.png", strip, True)
    for size in (16, 32):
        write_png("qel-%d.png" % size, program_icon(size), True)
        write_png("qel-document-%d.png" % size, document_icon(size), True)
    write_png("about.png", about_picture(), False)


if __name__ == "__main__":
    main()
