#!/bin/bash
# Peak memory of escp2png on an input of N MiB (default 20) of fully inked
# bit-image bands printed over one another (CR between them): the memory
# should follow the page (some 10 MiB here) plus the input, not the ink.
# usage: bench/escp2png_memory.sh build/escp2png [N]
set -euo pipefail
escp2png=${1:?usage: $0 path/to/escp2png [MiB]}
mib=${2:-20}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 - "$dir/in.prn" "$mib" <<'PY'
import sys
out = bytearray(b'\x1b@\x1b3\x18')
band = b'\x1b*\x27\x81\x02' + b'\xff' * (641 * 3)
while len(out) < int(sys.argv[2]) << 20:
    out += band + b'\r'
open(sys.argv[1], 'wb').write(out)
PY
/usr/bin/time -f "input ${mib} MiB: peak resident %M KiB, %e s" "$escp2png" "$dir/in.prn" "$dir/out.png"
