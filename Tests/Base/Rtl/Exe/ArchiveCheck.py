#!/usr/bin/env python3
"""Independent checker and writer of the archive container format.

  ArchiveCheck.py check FILE          reports every broken validity rule
  ArchiveCheck.py list FILE           lists "id stream extraBytes crc size"
  ArchiveCheck.py write FILE [BLOCK]  writes a small archive with fixed files
  ArchiveCheck.py selftest TOOL       cross-checks with the engine's tool (write,
                                      list and repair)

Written from the format's description alone, with the standard library only
(zlib.crc32 is the CRC-32 of the format).
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIGNATURE = 0x1A465132 + 1  # plus the program id
MFT_SIGNATURE = 0x1A74664D
ENTRY = 24
FIRST_FILE = 16
USED, FIRST = 1, 2
TRAILER_COMPRESSED = 0x8001


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def entry(data, at):
    offset, size, extra, flags, stream, nxt, crc = struct.unpack_from("<QIHBBII", data, at)
    return dict(offset=offset, size=size, extra=extra, flags=flags, stream=stream, next=nxt, crc=crc)


def trailer_errors(trailer):
    errors, at = [], 0
    while at < len(trailer):
        if len(trailer) - at < 4:
            return ["trailer record head cut short"]
        length, kind = struct.unpack_from("<HH", trailer, at)
        if length < 4 or at + length > len(trailer):
            return ["trailer record length %d does not fit" % length]
        if kind == TRAILER_COMPRESSED and length != 8:
            errors.append("compressed-size record of length %d" % length)
        elif kind & 0x8000 and kind != TRAILER_COMPRESSED:
            errors.append("unknown trailer record type 0x%04x" % kind)
        at += length
    return errors


def check(data):
    """Every broken rule, as text; an empty list for a valid archive."""
    if len(data) < 32:
        return ["file shorter than 32 bytes"]
    sig, header_bytes, block, header_crc, mft_off, mft_bytes, flags = struct.unpack_from("<IIIIQII", data, 0)
    err = []
    if sig != SIGNATURE:
        err.append("signature 0x%08x" % sig)
    if header_bytes < 32:
        err.append("headerBytes %d" % header_bytes)
    if block == 0 or block & (block - 1) or block > 65536:
        err.append("block size %d" % block)
    if zlib.crc32(data[:12]) != header_crc:
        err.append("header crc")
    if flags & ~3:
        err.append("header flags 0x%x" % flags)
    if err:
        return err
    if mft_bytes % ENTRY or mft_bytes < FIRST_FILE * ENTRY or mft_off + mft_bytes > len(data):
        return ["MFT (%d, %d) is no MFT inside the file" % (mft_off, mft_bytes)]
    mft = data[mft_off:mft_off + mft_bytes]
    count = mft_bytes // ENTRY
    d_sig, sequence, reserved, d_count = struct.unpack_from("<IIII", mft, 0)
    if d_sig != MFT_SIGNATURE or reserved or d_count != count or mft[16:24] != bytes(8):
        err.append("descriptor")
    if sequence == 0:
        err.append("sequence 0")
    e = [None] + [entry(mft, i * ENTRY) for i in range(1, count)]
    for i in (1, 2, 3):
        x = e[i]
        if x["extra"] or x["flags"] != 3 or x["stream"] or x["next"]:
            err.append("reserved entry %d" % i)
    if e[1]["offset"] != 0 or e[1]["size"] != 32 or e[1]["crc"] != 0:
        err.append("header entry")
    if e[3]["offset"] != mft_off or e[3]["size"] != mft_bytes:
        err.append("MFT entry does not name the MFT")
    if zlib.crc32(mft[96:], zlib.crc32(mft[:72])) != e[3]["crc"]:
        err.append("MFT crc")
    for i in range(4, FIRST_FILE):
        if mft[i * ENTRY:(i + 1) * ENTRY] != bytes(ENTRY):
            err.append("reserved entry %d not zero" % i)

    # Extents: on the block grid, inside the file, never overlapping.
    extents = []
    for i in range(1, count):
        x = e[i]
        if x["size"] == 0:
            if x["offset"] and i >= FIRST_FILE:
                err.append("entry %d: offset without size" % i)
            continue
        if x["offset"] % block or x["offset"] + x["size"] > len(data):
            err.append("entry %d: extent (%d, %d)" % (i, x["offset"], x["size"]))
        rounded = (x["size"] + block - 1) // block * block
        extents.append((x["offset"], x["offset"] + rounded, i))
    extents.sort()
    for (a0, a1, ai), (b0, b1, bi) in zip(extents, extents[1:]):
        if b0 < a1:
            err.append("entries %d and %d overlap" % (ai, bi))

    # Chains.
    used = [i for i in range(FIRST_FILE, count) if e[i]["flags"] & USED]
    reached = {}
    for i in range(FIRST_FILE, count):
        x = e[i]
        if x["flags"] & ~3 or (x["flags"] == FIRST):
            err.append("entry %d: flags %d" % (i, x["flags"]))
        if not x["flags"] & USED:
            if mft[i * ENTRY:(i + 1) * ENTRY] != bytes(ENTRY):
                err.append("unused entry %d not zero" % i)
            continue
        if x["extra"] > x["size"]:
            err.append("entry %d: extraBytes beyond size" % i)
        if x["flags"] != 3:
            continue
        seen, streams, j = set(), set(), i
        while j:
            if j < FIRST_FILE or j >= count or j in seen or not e[j]["flags"] & USED:
                err.append("chain of %d breaks at %d" % (i, j))
                break
            if j != i and e[j]["flags"] != USED:
                err.append("chain of %d: entry %d flags %d" % (i, j, e[j]["flags"]))
            if e[j]["stream"] in streams:
                err.append("chain of %d: stream %d twice" % (i, e[j]["stream"]))
            if j in reached:
                err.append("entry %d on the chains of %d and %d" % (j, reached[j], i))
            seen.add(j)
            streams.add(e[j]["stream"])
            reached[j] = i
            j = e[j]["next"]
    for i in used:
        if i not in reached:
            err.append("entry %d on no chain" % i)

    # Directory.
    d = e[2]
    records = []
    if used and (d["size"] == 0 or d["extra"]):
        err.append("directory missing")
    if d["size"] % 8:
        err.append("directory size %d" % d["size"])
    elif d["size"] and d["offset"] + d["size"] <= len(data):
        raw = data[d["offset"]:d["offset"] + d["size"]]
        if zlib.crc32(raw) != d["crc"]:
            err.append("directory crc")
        records = [struct.unpack_from("<II", raw, k) for k in range(0, len(raw), 8)]
    if d["size"] == 0 and d["crc"] != 0:
        err.append("empty directory with crc")
    ids = [r[0] for r in records if r[0]]
    if len(ids) != len(set(ids)):
        err.append("file id twice in the directory")
    named = set()
    for file_id, index in records:
        if file_id == 0:
            if index:
                err.append("free directory slot naming %d" % index)
            continue
        if index < FIRST_FILE or index >= count or e[index]["flags"] != 3:
            err.append("id %d names entry %d, no first entry" % (file_id, index))
        named.add(index)
    for i in used:
        if e[i]["flags"] == 3 and i not in named:
            err.append("entry %d exists in mft but not directory" % i)

    # Stored bytes.
    for i in used:
        x = e[i]
        stored = data[x["offset"]:x["offset"] + x["size"]]
        if zlib.crc32(stored) != x["crc"]:
            err.append("entry %d: stream crc" % i)
        elif x["extra"]:
            err += ["entry %d: %s" % (i, t) for t in trailer_errors(stored[len(stored) - x["extra"]:])]
    return err


def listing(data):
    """(id, stream, extraBytes, crc, size) of every stream of every id."""
    sig, _, block, _, mft_off, mft_bytes, _ = struct.unpack_from("<IIIIQII", data, 0)
    mft = data[mft_off:mft_off + mft_bytes]
    e = [None] + [entry(mft, i * ENTRY) for i in range(1, mft_bytes // ENTRY)]
    d = e[2]
    raw = data[d["offset"]:d["offset"] + d["size"]]
    out = []
    for k in range(0, len(raw), 8):
        file_id, index = struct.unpack_from("<II", raw, k)
        j = index if file_id else 0
        while j:
            x = e[j]
            stored = data[x["offset"]:x["offset"] + x["size"]]
            out.append((file_id, x["stream"], x["extra"], zlib.crc32(stored), x["size"]))
            j = x["next"]
    return sorted(out)


def stored_offset(data, file_id, stream):
    """File offset of a stream's stored bytes."""
    _, _, _, _, mft_off, mft_bytes, _ = struct.unpack_from("<IIIIQII", data, 0)
    mft = data[mft_off:mft_off + mft_bytes]
    d = entry(mft, 2 * ENTRY)
    for k in range(0, d["size"], 8):
        fid, j = struct.unpack_from("<II", data, d["offset"] + k)
        while fid == file_id and j:
            x = entry(mft, j * ENTRY)
            if x["stream"] == stream:
                return x["offset"]
            j = x["next"]
    raise KeyError((file_id, stream))


def write(files, links=(), block=512, sequence=7):
    """An archive holding files {id: {stream: (stored bytes, extraBytes)}},
    with links [(new id, existing id)]: data first, then directory and MFT."""
    def rnd(n):
        return (n + block - 1) // block * block

    out = bytearray(rnd(32))
    entries = {}  # index -> fields
    first_of = {}
    index = FIRST_FILE
    for file_id in sorted(files):
        streams = sorted(files[file_id].items())
        first_of[file_id] = index
        chain = list(range(index, index + len(streams)))
        for k, (stream, (stored, extra)) in enumerate(streams):
            offset = len(out) if stored else 0
            if stored:
                out += stored + bytes(rnd(len(stored)) - len(stored))
            entries[chain[k]] = dict(offset=offset, size=len(stored), extra=extra,
                                     flags=3 if k == 0 else 1, stream=stream,
                                     next=chain[k + 1] if k + 1 < len(chain) else 0, crc=zlib.crc32(stored))
        index += len(streams)
    records = [(fid, first_of[fid]) for fid in sorted(files)]
    records += [(new, first_of[old]) for new, old in links]
    directory = b"".join(struct.pack("<II", *r) for r in records)
    dir_off = len(out) if directory else 0
    out += directory + bytes(rnd(len(directory)) - len(directory))
    count = max(index, FIRST_FILE)
    mft_off, mft_bytes = len(out), count * ENTRY
    entries[1] = dict(offset=0, size=32, extra=0, flags=3, stream=0, next=0, crc=0)
    entries[2] = dict(offset=dir_off, size=len(directory), extra=0, flags=3, stream=0, next=0,
                      crc=zlib.crc32(directory))
    entries[3] = dict(offset=mft_off, size=mft_bytes, extra=0, flags=3, stream=0, next=0, crc=0)

    def image():
        mft = bytearray(struct.pack("<IIII8x", MFT_SIGNATURE, sequence, 0, count))
        for i in range(1, count):
            x = entries.get(i)
            mft += struct.pack("<QIHBBII", x["offset"], x["size"], x["extra"], x["flags"], x["stream"],
                               x["next"], x["crc"]) if x else bytes(ENTRY)
        return mft
    mft = image()
    entries[3]["crc"] = zlib.crc32(mft[96:], zlib.crc32(mft[:72]))
    out += image()
    out += bytes(rnd(len(out)) - len(out))
    head = struct.pack("<III", SIGNATURE, 32, block)
    out[0:32] = head + struct.pack("<IQII", zlib.crc32(head), mft_off, mft_bytes, 0)
    return bytes(out)


def sample_files():
    compressed = struct.pack("<HHI", 8, TRAILER_COMPRESSED, 5000)
    # An unknown record below 0x8000 is skipped by readers.
    skipped = struct.pack("<HH2s", 6, 0x0002, b"ab") + compressed
    return {
        1: {0: (b"hello", 0), 1: (b"payload" + compressed, 8)},
        2: {0: (b"x" * 1500, 0)},
        4: {3: (b"", 0)},
        9: {0: (b"data" + skipped, len(skipped)), 2: (b"two", 0), 200: (b"z" * 70000, 0)},
        0x80000005: {0: (b"temporary", 0)},
    }


def selftest(tool):
    failures = []

    def expect(cond, text):
        if not cond:
            failures.append(text)
            print("FAIL:", text)

    with tempfile.TemporaryDirectory() as tmp:
        # Our engine's archive passes the independent check.
        ours = os.path.join(tmp, "engine.dat")
        subprocess.run([tool, "write", ours], check=True)
        with open(ours, "rb") as f:
            data = f.read()
        errors = check(data)
        expect(not errors, "engine archive: %s" % errors)
        listed = subprocess.run([tool, "list", ours], check=True, capture_output=True, text=True).stdout
        mine = "".join("%d %d %d %08x %d\n" % r for r in listing(data))
        expect(listed == mine, "engine listing differs:\n%s---\n%s" % (listed, mine))

        # Archives written here open in our engine with the same files.
        for block in (1, 32, 512, 4096, 65536):
            data = write(sample_files(), links=[(3, 2), (10, 9)], block=block)
            expect(not check(data), "own archive, block %d: %s" % (block, check(data)))
            path = os.path.join(tmp, "py%d.dat" % block)
            with open(path, "wb") as f:
                f.write(data)
            run = subprocess.run([tool, "list", path], capture_output=True, text=True)
            mine = "".join("%d %d %d %08x %d\n" % r for r in listing(data))
            expect(run.returncode == 0 and run.stdout == mine,
                   "block %d: engine lists\n%s---expected\n%s" % (block, run.stdout, mine))

        # A repair by our engine drops the damaged file and leaves an archive
        # that passes the check, on an archive of ours and on one written here.
        for name, data in (("engine", open(ours, "rb").read()), ("own", write(sample_files(), [(3, 2)]))):
            victim = [r for r in listing(data) if r[4] > 0][0]
            stored = stored_offset(data, victim[0], victim[1])
            broken = bytearray(data)
            broken[stored] ^= 0x01
            path = os.path.join(tmp, "repair-%s.dat" % name)
            with open(path, "wb") as f:
                f.write(broken)
            subprocess.run([tool, "repair", path], check=True)
            with open(path, "rb") as f:
                repaired = f.read()
            expect(not check(repaired), "repaired %s archive: %s" % (name, check(repaired)))
            left = {r[0] for r in listing(repaired)}
            expect(victim[0] not in left and len(left) > 1, "repair of %s kept %s" % (name, sorted(left)))

        # The checker itself finds damage.
        good = write(sample_files(), links=[(3, 2)])
        bad_trailer = write({1: {0: (b"p" + struct.pack("<HHI", 8, 0x8002, 1), 8)}})
        expect(any("unknown trailer" in t for t in check(bad_trailer)), "trailer type 0x8002 not caught")
        for name, at in (("signature", 0), ("block size", 9), ("stream bytes", 512)):
            broken = bytearray(good)
            broken[at] ^= 0x10
            expect(check(bytes(broken)), "damaged %s not caught" % name)
        expect(check(good[:31]) == ["file shorter than 32 bytes"], "short file")
    return 1 if failures else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "check":
        with open(argv[2], "rb") as f:
            errors = check(f.read())
        for text in errors:
            print(text)
        return 1 if errors else 0
    if len(argv) == 3 and argv[1] == "list":
        with open(argv[2], "rb") as f:
            for r in listing(f.read()):
                print("%d %d %d %08x %d" % r)
        return 0
    if len(argv) in (3, 4) and argv[1] == "write":
        with open(argv[2], "wb") as f:
            f.write(write(sample_files(), links=[(3, 2)], block=int(argv[3]) if len(argv) == 4 else 512))
        return 0
    if len(argv) == 3 and argv[1] == "selftest":
        return selftest(argv[2])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
