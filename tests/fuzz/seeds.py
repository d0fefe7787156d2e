#!/usr/bin/env python3
"""Writes the seed corpus of every harness into tests/fuzz/corpus/NAME/.

Run from the repository: python3 tests/fuzz/seeds.py [HARDCOPY.prn]
The optional print job (a real HardCopy of a drawn graph) seeds the
printout renderer whole and cut.
"""
import hashlib
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def sjis(text):
    return text.encode("cp932")


def write(harness, seeds):
    folder = os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def named(items):
    """Seeds named by a short hash of their bytes."""
    return [(hashlib.sha1(d).hexdigest()[:12], d) for d in items]


# ---- The number texts: the worked examples of the form and the axes ----
real_texts = [
    b"12.5", b"  -3.25", b"1.5E3", b"1.5e-2", b"+7", b"00012", b"5.", b".5", b".",
    b"E5", b"-E2", b"12 34", b"5\t", b"", b"   ", b"- 1", b"+-5", b"5-", b"1.2.3",
    b"1e", b"1e+", b"1e5e", b"abc", b"\t5", b"1e307", b"1E-307", b"1e308", b"1E-308",
    b"5", b"1500", b"1e2", b"2.00", b"-0", b"0.0000000001", b"1000", b"180.0",
    b"12.5\x00garbage", sjis("１２"), b"9" * 40, b"0." + b"0" * 30 + b"1E-280",
]
write("fuzz_string_to_real", named(real_texts))

base10, base16 = bytes([8]), bytes([14])
card_texts = [base10 + t for t in (
    b"42", b"  42", b"+42", b"- 0", b"0042", b"42 ", b"4 2", b"", b"   ", b"-", b"x1",
    b"70000", b"-5", b"40000", b"65535", b"65536", b"2147483647", b"2147483648",
    b"-0", b"42\x00junk")]
card_texts += [base16 + t for t in (b"ff", b"FF", b"G", b"7fffffff", b"80000000")]
card_texts += [bytes([0]) + b"1011", bytes([6]) + b"777"]
write("fuzz_string_to_card", named(card_texts))

# Tag field 16 bytes, number field 90 (the form's buffers), then small ones.
tagged = [bytes([15, 89]) + t for t in (
    b"R1 4.7", b"R1:4.7", b"4.7", b"R1,5", b"R1;-2e3", b"C   1e-6", b"R1  ", b" 4",
    b"", b"R1 abc", b"Vc 10.2 V", sjis("抵抗 2000"))]
tagged += [bytes([1, 2]) + b"LONGTAG 123.456", bytes([0, 0]) + b"a b"]
write("fuzz_split_tagged_number", named(tagged))


# ---- FuzzedDataProvider inputs: values are taken from the end ----
class Provider:
    def __init__(self):
        self.tail = bytearray()

    def integral(self, value, lo, hi):
        span = hi - lo
        x = value - lo
        nbytes = 0
        while nbytes < 8 and (span >> (8 * nbytes)) > 0:
            nbytes += 1
        self.tail += x.to_bytes(nbytes, "big") if nbytes else b""
        return self

    def boolean(self, b):
        return self.integral(1 if b else 0, 0, 255)

    def data(self):
        return bytes(reversed(self.tail))


def real_case(value, digits, width, capacity=16):
    p = Provider().integral(0, 0, 3)
    p.integral(struct.unpack("<Q", struct.pack("<d", value))[0], 0, 2**64 - 1)
    p.boolean(True).integral(digits, -24, 24)
    p.boolean(True).integral(width, 0, 400)
    p.integral(capacity, 0, 400)
    return p.data()


def card_case(n, width, capacity):
    p = Provider().integral(2, 0, 3).integral(n, 0, 65535)
    p.boolean(True).integral(width, 0, 60).integral(capacity, 0, 60)
    return p.data()


def long_case(value, base, capacity):
    p = Provider().integral(3, 0, 3).integral(value, -2**31, 2**31 - 1)
    p.integral(base, 2, 16).integral(capacity, 0, 40)
    return p.data()


formats = [
    real_case(3.14159, 2, 6), real_case(-10.2, 1, 5), real_case(10.0, 1, 5),
    real_case(2.5, 0, 4), real_case(-0.5, 0, 5), real_case(0.125, 2, 6),
    real_case(0.0, 2, 6), real_case(99.995, 2, 6), real_case(99.995, 2, 7),
    real_case(5.0, 2, 5, 4), real_case(1.0, 0, 9), real_case(12345.678, -3, 12),
    real_case(-0.00123, -2, 10), real_case(0.0, -2, 10), real_case(-0.0, 2, 6),
    real_case(2.0, 2, 9), real_case(1e300, 1, 400, 400), real_case(5e-324, 2, 9),
    real_case(float("inf"), 2, 9), real_case(1.7976931348623157e308, -5, 20, 40),
    card_case(0, 10, 41), card_case(65535, 10, 41), card_case(12345, 3, 41),
    card_case(12345, 10, 3), card_case(7, 0, 0),
    long_case(0, 10, 12), long_case(-2**31, 2, 40), long_case(65535, 16, 5),
    long_case(-12345, 10, 6), long_case(12345, 10, 5),
]
write("fuzz_number_format", named(formats))

# ---- The console: text, Shift-JIS, control bytes, escape sequences ----
console = [
    b"ABC", b"\x1b[2J", b"\x1b[10;20fX", b"\x1b[5;5H*", b"abc\x1b[1;2f\x1b[K",
    sjis("周期[ms]") + b"\r\n" + sjis("ｶﾀｶﾅ"), b"abc\x82", b"\x82\xa0\x82",
    b"\r\n" * 31 + b"last", b"ab\x08\x08X\x07", b"x" * 85, b"\x1b[?25l\x1b[31m",
    b"\x1b[1234567890123456789;5fZ", b"\x1b\x1b[K", b"\x1b[0;0f" + sjis("導通角"),
    b"\x1b[30;79f" + sjis("周"), b"\x1b[1;80f\x82\xa0", b"\xfc\xfc\x81\x40\xa0\xe0",
    b"\x1b[", b"\x1b[3;22f" + sjis("ステップ数が 32 ビットを超えます"),
]
write("fuzz_console", [(n, bytes([i * 7 % 251]) + d)
                       for i, (n, d) in enumerate(named(console))])

# ---- Key scripts (first byte: 1 = a keys file, line breaks ignored) ----
scripts = [
    b"<Down><Down><Down><Down><Down><Down><Enter>", b"<Down><Enter>5<Enter>",
    b"<Wait 500>5<Enter>", b"<lt>", b"<Ctrl-E><Ctrl-x><ctrl-s><CTRL-D>", b"<F1><F10><F11>",
    "周期".encode(), b"<Wait 3><Wait 4>x", b"<Unknown>", b"<Enter", b"<Wait>",
    b"<Wait x>", b"\xff", b"<a<b>", b"line\nbreak", b"<wait\t7>q", b"<Esc><Backspace><Tab>",
    b"<Up><Left><Right><Del><Ins><Home><End><PgUp><PgDn>", "ｱ€".encode(),
    b"<Wait 4294967295><Wait 9>a", b"<F0><F01>",
]
write("fuzz_key_script", [(n, bytes([i & 1]) + d) for i, (n, d) in enumerate(named(scripts))])

# ---- The printout renderer ----
band = b"\x1b@\x1b3\x18     \x1b*\x27\x03\x00" + b"\xff\x00\x81" * 3 + b"\r\n"
escp = [
    band, band[:-5], b"\x1b@\x1b*\x21\x02\x00" + b"\xaa" * 6 + b"\x1b*\x26\x01\x00\x55\x55\x55",
    b"\x1b@\x0c\x0c\x1b*\x27\x01\x00\x01\x02\x03", b"hello\r\n", b"",
    b"\x1b*\x05\x02\x00\xff\xff", b"\x1b*\x27\xff\xff", b"\x1b3", b"\x1b@" + b" " * 500,
    b"\x1b@\x1b3\xff" + b"\n" * 40 + b"\x1b*\x27\x01\x00\xff\xff\xff",
    b"\x1b@\x1bJ\x10\x1bE\x1b*\x40\x01\x00" + b"\x0f" * 6,
]
if len(sys.argv) > 1:
    job = open(sys.argv[1], "rb").read()
    escp += [job, job[:5 + 3 * (10 + 641 * 3 + 1)], job[:2000]]
write("fuzz_escp", [(n, bytes([i * 13 % 251]) + d) for i, (n, d) in enumerate(named(escp))])

# ---- The command line (arguments split at NUL) ----
cli = [
    b"--headless\0--keys\0<Enter>", b"--help", b"--version", b"--scale\x003",
    b"--clock\x001993-05-12T10:20:00", b"--clock=2000-02-29T23:59:59",
    b"--printer\x00|lp -o raw", b"--printer=", b"-x", b"--headless\x00--scale\x002",
    b"--headless\0--keys-file\0-", b"--text\x00out.txt\x00--headless", b"extra",
    b"--headl", b"--help=3", b"1993-05-12T10:20:00", b"2100-01-01T00:00:00",
    b"1999-02-29T00:00:00", b"--keys\0a\0--keys-file\0b\0--headless",
    b"--headless\0--screenshot\0s.png\0--text\0t.txt\0--printer\0p.prn\0--clock\0"
    b"2026-12-20T07:00:00", b"--scale", b"--scale\x009", b"--scale\x00 1", b"--\0--help",
    b"-", b"--printer\0|",
]
write("fuzz_command_line", named(cli))

# ---- The whole program: a byte below 20h is one of the harness's keys ----
DOWN, ENTER, UP, ESC, LEFT, RIGHT, DEL = 1, 0, 2, 3, 4, 5, 6
def keys(*parts):
    out = bytearray()
    for p in parts:
        out += bytes([p]) if isinstance(p, int) else (p if isinstance(p, bytes) else sjis(p))
    return bytes(out)

draw = bytes([DOWN] * 6 + [ENTER])
program = [
    draw,
    draw + bytes([DOWN] * 3 + [ENTER]),
    bytes([DOWN] * 9 + [ENTER]),
    bytes([DOWN] * 9 + [ENTER]) + b"E",
    keys(DOWN, ENTER, b"5", ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER),
    keys(ENTER, b"abc", ENTER, DOWN, DOWN, DOWN, DOWN, DOWN, DOWN, ENTER),
    keys(ENTER, "周期メモ", ENTER),
    bytes([DOWN] * 8 + [ENTER]),
    bytes([DOWN] * 7 + [ENTER]),
    bytes([DOWN] * 10 + [ENTER]),
    bytes([DOWN] * 11 + [ENTER]),
    keys(DOWN, ENTER, b"abc", ENTER, DOWN, ENTER, b"1500", ENTER, DOWN, ENTER, b"1e2", ENTER),
    keys(DOWN, ENTER, b"0.01", ENTER, DOWN, DOWN, ENTER, b"1000", ENTER) + draw[3:],
    keys(DOWN, DOWN, DOWN, ENTER, b"0", ENTER, DOWN, DOWN, DOWN, ENTER),
    keys(b"R", b"xyz", RIGHT, LEFT, DEL, ENTER, b"E", ESC),
    keys(DOWN, DOWN, DOWN, DOWN, DOWN, ENTER, b"0.0001", ENTER, DOWN, ENTER),
    keys(UP, UP, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, ENTER),
    draw + keys(DOWN, ENTER) + draw,
]
write("fuzz_program", named(program))
