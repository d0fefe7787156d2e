#!/usr/bin/env python3
"""Checks that a printed page shows the program's own rendering of the job.

usage: same_page.py PAGE.pbm RENDERING.png

PAGE.pbm is a PDF page rendered at four times the printout's 180 dpi
(pdftoppm -r 720 -mono); RENDERING.png the job rendered by escp2png. Every
dot of the rendering must be on the page as it is there, read at the dot's
centre (so that a spooler that redraws the page at a resolution of its own
still passes), centred on the page to two dots, with nothing beside it.
Exits 1 saying where they differ.
"""
import struct
import sys
import zlib

SCALE = 4  # page pixels a dot (poppler smooths images enlarged less)


def read_pbm(path):
    """A binary PBM as its width, height and rows of packed bits (1 black)."""
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P4":
        sys.exit(f"{path}: not a binary PBM")
    width, height = int(fields[1]), int(fields[2])
    at += 1
    stride = (width + 7) // 8
    return width, height, [data[at + y * stride:at + (y + 1) * stride] for y in range(height)]


def read_png(path):
    """An 8-bit palette or grey PNG as rows of 1 (dark) and 0 (light)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [body[i:i + 3] for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or colour not in (0, 3) or interlace:
        sys.exit(f"{path}: not an 8-bit palette or grey PNG")
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        line = raw[y * (width + 1):(y + 1) * (width + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(width):
            a = row[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1:
                row[x] = (row[x] + a) & 255
            elif kind == 2:
                row[x] = (row[x] + b) & 255
            elif kind == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = row
        grey = [sum(palette[v]) // 3 if palette else v for v in row]
        rows.append([1 if g < 128 else 0 for g in grey])
    return width, height, rows


def page_box(width, rows):
    """The smallest rectangle holding every black pixel of the page."""
    inked = [y for y, row in enumerate(rows) if row.strip(b"\0")]
    if not inked:
        return None
    columns = 0
    for y in inked:
        columns |= int.from_bytes(rows[y], "big")
    bits = len(rows[0]) * 8
    left = bits - columns.bit_length()
    right = bits - 1 - ((columns & -columns).bit_length() - 1)
    return left, inked[0], min(right, width - 1), inked[-1]


def image_box(rows):
    ys = [y for y, row in enumerate(rows) if any(row)]
    if not ys:
        return None
    xs = [x for row in rows for x, v in enumerate(row) if v]
    return min(xs), ys[0], max(xs), ys[-1]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page_w, page_h, page = read_pbm(sys.argv[1])
    w, h, image = read_png(sys.argv[2])
    on_page, in_image = page_box(page_w, page), image_box(image)
    if in_image is None:
        sys.exit("the rendering is blank")
    if on_page is None:
        sys.exit("the printed page is blank")
    # Where the rendering's corner lies on the page, in page pixels.
    ox = on_page[0] - SCALE * in_image[0]
    oy = on_page[1] - SCALE * in_image[1]
    if abs(2 * ox - (page_w - SCALE * w)) > 4 * SCALE or abs(2 * oy - (page_h - SCALE * h)) > 4 * SCALE:
        sys.exit(f"the rendering is at ({ox}, {oy}) on the {page_w} x {page_h} page, not centred")
    # Nothing beside it: the page's ink ends where the rendering's does.
    far = (ox + SCALE * (in_image[2] + 1) - 1, oy + SCALE * (in_image[3] + 1) - 1)
    if abs(on_page[2] - far[0]) > SCALE or abs(on_page[3] - far[1]) > SCALE:
        sys.exit(f"ink on the page reaches ({on_page[2]}, {on_page[3]}), "
                 f"the rendering's only ({far[0]}, {far[1]})")
    differ, first = 0, None
    for y in range(h):
        row = page[oy + SCALE * y + SCALE // 2]
        for x in range(w):
            px = ox + SCALE * x + SCALE // 2
            if ((row[px // 8] >> (7 - px % 8)) & 1) != image[y][x]:
                differ += 1
                first = first or (x, y)
    if differ:
        sys.exit(f"{differ} of the {w} x {h} dots differ, the first at ({first[0]}, {first[1]})")
    print(f"the page holds the {w} x {h} rendering dot for dot, centred")


if __name__ == "__main__":
    main()
