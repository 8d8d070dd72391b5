#!/usr/bin/env bash
# Makes a key-exchange block: a 512-bit safe prime p = 2q + 1 from OpenSSL, the
# generator 4 (a square, so it spans the subgroup of prime order q), a private
# exponent drawn below q and the public value 4^y mod p. Prints the 136-byte
# block (version 1, generator, prime, public value; little-endian) as hex for
# the KeyExchange setting, and the private exponent (little-endian hex) that
# only the test peer keeps. Each run makes a new block.
set -euo pipefail
prime=$(openssl prime -generate -safe -bits 512 -hex)
exponent=$(openssl rand -hex 64)
python3 - "$prime" "$exponent" <<'PY'
import sys
p = int(sys.argv[1], 16)
q = (p - 1) // 2
assert p.bit_length() == 512
g = 4
y = int(sys.argv[2], 16) % (q - 2) + 2
b = pow(g, y, p)
le = lambda n, size: n.to_bytes(size, "little").hex()
print("block   ", le(1, 4) + le(g, 4) + le(p, 64) + le(b, 64))
print("private ", le(y, 64))
PY
