#!/usr/bin/env python3
"""Writes the tables of the sine:
   tools/two_over_pi.py > src/platform/two_over_pi.inc
   tools/two_over_pi.py sines > src/platform/sine_table.inc
the bits of 2/pi that the argument reduction reads (enough for the largest
extended value, 2^16384, and 240 more), and sin(j pi / 256) for j = 0 to
127 in units of 2^-128, truncated."""
import sys
from decimal import Decimal, getcontext

WORDS = 264
getcontext().prec = WORDS * 64 * 30 // 100 + 60  # decimal digits


def arctan_inverse(x):
    """arctan(1/x) by its series."""
    x = Decimal(x)
    x2 = x * x
    term = 1 / x
    total = Decimal(0)
    n = 1
    sign = 1
    eps = Decimal(10) ** -(getcontext().prec + 5)
    while term > eps:
        total += sign * term / n
        term /= x2
        n += 2
        sign = -sign
    return total


pi = 4 * (4 * arctan_inverse(5) - arctan_inverse(239))  # Machin

if len(sys.argv) > 1 and sys.argv[1] == "sines":
    getcontext().prec = 80

    def sine(x):
        term, total, n = x, Decimal(0), 1
        while abs(term) > Decimal(10) ** -75:
            total += term
            term = -term * x * x / ((n + 1) * (n + 2))
            n += 2
        return total

    p = +pi
    print("// sin(j pi / 256) x 2^128, truncated, j = 0 to 127.")
    print("// Written by tools/two_over_pi.py sines; do not edit.")
    for j in range(128):
        v = int(sine(p * j / 256) * (Decimal(2) ** 128))
        print("    Wide(0x%016xull, 0x%016xull)," % (v >> 64, v & (2**64 - 1)))
    sys.exit(0)
bits = int((2 / pi) * (Decimal(2) ** (WORDS * 64)))
words = [(bits >> (64 * (WORDS - 1 - i))) & (2**64 - 1) for i in range(WORDS)]
print("// The bits of 2/pi after the binary point, most significant first.")
print("// Written by tools/two_over_pi.py; do not edit.")
for i in range(0, WORDS, 4):
    print("    " + " ".join("0x%016xull," % w for w in words[i:i + 4]))
