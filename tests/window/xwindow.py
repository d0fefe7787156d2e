#!/usr/bin/env python3
"""What the window test and benchmark need of the X server beyond xdotool.

usage: xwindow.py match SCREEN.xwd X Y WIDTH HEIGHT EXPECTED.png SECONDS [ACTUAL.png]
       xwindow.py match-rows SCREEN.xwd X Y WIDTH HEIGHT EXPECTED.png SECONDS FIRST LAST
       xwindow.py notice SCREEN.xwd X Y WIDTH HEIGHT EXPECTED.png SECONDS [ACTUAL.png]
       xwindow.py title WINDOW
       xwindow.py close WINDOW
       xwindow.py wait SECONDS
       xwindow.py drag-from-gone WINDOW
       xwindow.py full-screen-helper

match: the window at X, Y of WIDTH x HEIGHT on SCREEN.xwd (the X screen as
  an XWD image, which Xvfb -fbdir keeps up to date) must come to show
  EXPECTED (a palette PNG) laid out as the program lays out its picture
  (4:3, centred on black, the largest whole scale that fits when it is 2 or
  more, otherwise the largest size that fits, nearest-neighbour),
  pixel for pixel, within SECONDS. Status 0 when it does, 1 when it does not
  (the window's pixels then go to ACTUAL.png if given).
match-rows: as match, for the window's pixels of the picture's rows FIRST
  to LAST (of EXPECTED) only.
notice: as match, but a notice must stand over the picture: a box of the
  notice's background colour, outside of which the window shows EXPECTED.
title: prints the window's title (_NET_WM_NAME, UTF-8).
close: asks the window to close, as a window manager does (WM_DELETE_WINDOW).
drag-from-gone: starts a drag and drop over the window from a source window
  that no longer exists, as a client that just ended would; the window's
  answer then is about a window that is gone.
full-screen-helper: does what a window manager does for a window that asks
  for full screen (_NET_WM_STATE_FULLSCREEN) and back, on a display without
  one: it covers the screen, then gets its old place and size back. Prints
  "ready" once it listens; runs until it is ended.
wait: waits until the display ($DISPLAY) accepts a connection, at most SECONDS;
  status 0 when it does, 1 when it does not.
Status 2 on bad input.
"""
import array
import ctypes
import ctypes.util
import struct
import sys
import time
import zlib


class Screen:
    """A 32-bit ZPixmap XWD image: the X screen as Xvfb keeps it."""

    def __init__(self, path):
        self.path = path
        self.reload()

    def reload(self):
        with open(self.path, "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        (header_size, version, pixmap_format, _depth, self.width, self.height, _xoffset,
         byte_order, _unit, _bit_order, _pad, bits_per_pixel, self.stride, _visual,
         red_mask, green_mask, blue_mask, _bits_rgb, _entries, ncolors) = fields[:20]
        if version != 7 or pixmap_format != 2 or bits_per_pixel != 32 or self.stride % 4:
            raise ValueError(f"{self.path}: not a 32-bit ZPixmap XWD image")
        self.masks = (red_mask, green_mask, blue_mask)
        self.pixels = array.array("I", data[header_size + 12 * ncolors:])
        if (byte_order == 0) != (sys.byteorder == "little"):
            self.pixels.byteswap()

    def row(self, x, y, width):
        at = y * (self.stride // 4) + x
        return self.pixels[at:at + width]

    def value(self, rgb):
        """The pixel value of a colour."""
        value = 0
        for level, mask in zip(rgb, self.masks):
            shift = (mask & -mask).bit_length() - 1
            value |= (level * (mask >> shift) // 255) << shift
        return value

    def rgb(self, value):
        out = []
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            out.append(((value & mask) >> shift) * 255 // (mask >> shift))
        return tuple(out)


def read_palette_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, palette, header = 8, b"", [], None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None or header[2] != 8 or header[3] != 3 or header[6] != 0:
        raise ValueError(f"{path}: not an 8-bit palette PNG")
    width, height = header[0], header[1]
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(width)
    for y in range(height):
        start = y * (width + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + width])
        for x in range(width) if kind else ():
            a = line[x - 1] if x else 0
            b = previous[x]
            c = previous[x - 1] if x else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([palette[i] for i in line])
        previous = line
    return width, height, rows


def write_rgb_png(path, width, height, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for rgb in row:
            raw.extend(rgb)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw))))
        f.write(chunk(b"IEND", b""))


# The background of the window's notices, a colour the screen never has.
NOTICE_BACKGROUND = (0x18, 0x20, 0x48)


def layout(width, height, exp_w, exp_h):
    """The picture's place in the window: x, y, width, height."""
    scale = min(width // exp_w, height // exp_h)
    if scale >= 2:
        pw, ph = exp_w * scale, exp_h * scale
    else:
        units = min(width // 4, height // 3)
        pw, ph = units * 4, units * 3
    return (width - pw) // 2, (height - ph) // 2, pw, ph


def compare(argv, with_notice, source_rows=None):
    xwd, (x0, y0, width, height), png, seconds = argv[0], map(int, argv[1:5]), argv[5], float(argv[6])
    screen = Screen(xwd)
    exp_w, exp_h, expected = read_palette_png(png)
    if x0 < 0 or y0 < 0 or x0 + width > screen.width or y0 + height > screen.height:
        print(f"window at {x0},{y0} ({width} x {height}) is not wholly on the screen")
        return 1
    mask = screen.masks[0] | screen.masks[1] | screen.masks[2]
    px, py, pw, ph = layout(width, height, exp_w, exp_h)
    black = screen.value((0, 0, 0))
    columns = [x * exp_w // pw for x in range(pw)]
    by_source = {}
    wanted = []
    compared = []  # the window's rows that are checked
    for y in range(height):
        sy = (y - py) * exp_h // ph if py <= y < py + ph else None
        if source_rows is None or (sy is not None and source_rows[0] <= sy <= source_rows[1]):
            compared.append(y)
        if not py <= y < py + ph:
            wanted.append(array.array("I", [black] * width))
            continue
        sy = (y - py) * exp_h // ph
        if sy not in by_source:
            values = [screen.value(rgb) for rgb in expected[sy]]
            by_source[sy] = array.array(
                "I", [black] * px + [values[c] for c in columns] + [black] * (width - px - pw))
        wanted.append(by_source[sy])
    notice = screen.value(NOTICE_BACKGROUND)
    deadline = time.monotonic() + seconds
    while True:
        rows = [array.array("I", (v & mask for v in screen.row(x0, y0 + y, width)))
                for y in range(height)]
        bad = [y for y in compared if rows[y] != wanted[y]]
        ok = not bad
        if with_notice:
            boxed = [(x, y) for y in bad for x in range(width) if rows[y][x] == notice]
            ok = len(boxed) >= 500
            if ok:
                left, right = min(x for x, _ in boxed), max(x for x, _ in boxed)
                top, bottom = min(y for _, y in boxed), max(y for _, y in boxed)
                ok = all(top <= y <= bottom and left <= x <= right
                         for y in bad for x in range(width) if rows[y][x] != wanted[y][x])
        if ok or time.monotonic() >= deadline:
            break
        time.sleep(0.1)
        screen.reload()
    if ok:
        return 0
    if with_notice:
        print("no notice over an otherwise unchanged picture")
    else:
        y = bad[0]
        x = next(i for i in range(width) if rows[y][i] != wanted[y][i])
        differ = sum(a != b for y in bad for a, b in zip(rows[y], wanted[y]))
        print(f"{differ} window pixels differ; the first at {x},{y} is "
              f"{screen.rgb(rows[y][x])}, expected {screen.rgb(wanted[y][x])}")
    if len(argv) == 8:
        write_rgb_png(argv[7], width, height, [[screen.rgb(v) for v in row] for row in rows])
    return 1


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def load_x():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(XEvent)]
    x.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def open_x():
    x = load_x()
    display = x.XOpenDisplay(None)
    if not display:
        raise OSError("cannot open the X display")
    return x, display


def title(window):
    x, d = open_x()
    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    status = x.XGetWindowProperty(d, window, x.XInternAtom(d, b"_NET_WM_NAME", 0), 0, 4096, 0,
                                  x.XInternAtom(d, b"UTF8_STRING", 0), ctypes.byref(kind),
                                  ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                  ctypes.byref(data))
    text = ""
    if status == 0 and data.value:
        text = ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
        x.XFree(data)
    x.XCloseDisplay(d)
    print(text)
    return 0


def close(window):
    x, d = open_x()
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    event.xclient.l[1] = 0  # CurrentTime
    x.XSendEvent(d, window, 0, 0, ctypes.byref(event))
    x.XFlush(d)
    x.XCloseDisplay(d)
    return 0


def drag_from_gone(window):
    x, d = open_x()
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                      ctypes.c_ulong]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    gone = x.XCreateSimpleWindow(d, x.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
    x.XDestroyWindow(d, gone)
    x.XSync(d, 0)

    def send(kind, *values):
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x.XInternAtom(d, kind, 0)
        event.xclient.format = 32
        for i, v in enumerate(values):
            event.xclient.l[i] = v
        x.XSendEvent(d, window, 0, 0, ctypes.byref(event))

    send(b"XdndEnter", gone, 5 << 24, x.XInternAtom(d, b"text/uri-list", 0), 0, 0)
    send(b"XdndPosition", gone, 0, (10 << 16) | 10, 0, x.XInternAtom(d, b"XdndActionCopy", 0))
    x.XFlush(d)
    x.XCloseDisplay(d)
    return 0


def full_screen_helper():
    x, d = open_x()
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint]
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                  ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    root = x.XDefaultRootWindow(d)
    x.XSelectInput(d, root, 1 << 19)  # SubstructureNotifyMask: requests sent to the root
    x.XSync(d, 0)
    state = x.XInternAtom(d, b"_NET_WM_STATE", 0)
    full = x.XInternAtom(d, b"_NET_WM_STATE_FULLSCREEN", 0)
    width, height = x.XDisplayWidth(d, 0), x.XDisplayHeight(d, 0)
    print("ready", flush=True)
    saved = {}
    event = XEvent()
    while True:
        x.XNextEvent(d, ctypes.byref(event))
        c = event.xclient
        if c.type != 33 or c.message_type != state or full not in (c.l[1], c.l[2]):
            continue
        window, action = c.window, c.l[0]
        on = action == 1 or (action == 2 and window not in saved)
        if on and window not in saved:
            r, gx, gy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
            gw, gh, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
            x.XGetGeometry(d, window, ctypes.byref(r), ctypes.byref(gx), ctypes.byref(gy),
                           ctypes.byref(gw), ctypes.byref(gh), ctypes.byref(border),
                           ctypes.byref(depth))
            saved[window] = (gx.value, gy.value, gw.value, gh.value)
            atoms = (ctypes.c_long * 1)(full)
            x.XChangeProperty(d, window, state, 4, 32, 0, atoms, 1)  # XA_ATOM, replace
            x.XMoveResizeWindow(d, window, 0, 0, width, height)
        elif not on and window in saved:
            gx, gy, gw, gh = saved.pop(window)
            x.XChangeProperty(d, window, state, 4, 32, 0, None, 0)
            x.XMoveResizeWindow(d, window, gx, gy, gw, gh)
        x.XFlush(d)


def wait(seconds):
    x = load_x()
    deadline = time.monotonic() + seconds
    while True:
        display = x.XOpenDisplay(None)
        if display:
            x.XCloseDisplay(display)
            return 0
        if time.monotonic() >= deadline:
            return 1
        time.sleep(0.1)


def main(argv):
    try:
        if len(argv) in (8, 9) and argv[0] in ("match", "notice"):
            return compare(argv[1:], argv[0] == "notice")
        if len(argv) == 10 and argv[0] == "match-rows":
            return compare(argv[1:8], False, (int(argv[8]), int(argv[9])))
        if len(argv) == 2 and argv[0] == "title":
            return title(int(argv[1], 0))
        if len(argv) == 2 and argv[0] == "close":
            return close(int(argv[1], 0))
        if len(argv) == 2 and argv[0] == "drag-from-gone":
            return drag_from_gone(int(argv[1], 0))
        if len(argv) == 1 and argv[0] == "full-screen-helper":
            return full_screen_helper()
        if len(argv) == 2 and argv[0] == "wait":
            return wait(float(argv[1]))
    except (OSError, ValueError, struct.error, zlib.error) as e:
        print(f"xwindow: {e}", file=sys.stderr)
        return 2
    print("\n".join(__doc__.strip().splitlines()[2:10]), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
