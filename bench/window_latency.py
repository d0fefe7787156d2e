#!/usr/bin/env python3
"""Time from a key press to the window's changed pixels, under Xvfb.

usage: window_latency.py SCREEN.xwd X Y WIDTH HEIGHT COUNT KEY...

Presses the KEYs (X keysym names, e.g. Down Up) in turn, COUNT presses in
all, each through the XTEST extension, and measures how long the window's
pixels on SCREEN.xwd (kept up to date by Xvfb -fbdir) take to change.
Prints the median, the mean and the largest time in milliseconds.
"""
import ctypes
import ctypes.util
import mmap
import statistics
import sys
import time

HEADER_STRIDE = 12  # bytes_per_line is the 13th field of the XWD header


def main(argv):
    if len(argv) < 7:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    path = argv[0]
    x0, y0, width, height, count = (int(v) for v in argv[1:6])
    keys = argv[6:]
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    if not display:
        print("window_latency: cannot open the X display", file=sys.stderr)
        return 1
    codes = [x11.XKeysymToKeycode(display, x11.XStringToKeysym(k.encode())) for k in keys]

    with open(path, "rb") as f:
        screen = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    words = [int.from_bytes(screen[i * 4:i * 4 + 4], "big") for i in range(25)]
    header_size, ncolors, stride = words[0], words[19], words[HEADER_STRIDE]
    base = header_size + 12 * ncolors

    def window():
        return b"".join(screen[base + (y0 + y) * stride + 4 * x0:
                               base + (y0 + y) * stride + 4 * (x0 + width)]
                        for y in range(height))

    times = []
    for n in range(count):
        before = window()
        code = codes[n % len(codes)]
        start = time.monotonic()
        xtst.XTestFakeKeyEvent(display, code, 1, 0)
        xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XFlush(display)
        while window() == before:
            if time.monotonic() - start > 5:
                print(f"window_latency: press {n + 1} ({keys[n % len(keys)]}) changed nothing",
                      file=sys.stderr)
                return 1
        times.append((time.monotonic() - start) * 1000)
        time.sleep(0.3)  # let the program go back to waiting
    print(f"key to frame: median {statistics.median(times):.1f} ms, "
          f"mean {statistics.mean(times):.1f} ms, max {max(times):.1f} ms ({count} presses)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
