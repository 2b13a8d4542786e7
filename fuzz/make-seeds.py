#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the seed corpus of the request fuzz target (see DbRequestFuzz.cpp for the input layout):
valid runs of requests against the fuzz database, and malformed ones of every kind the server
refuses. Run it again after changing the layout; the files are kept in corpus/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def request(op, name1=b"", name2=b"", data=0, key=0, terminate=True):
    b = bytearray(105)
    struct.pack_into("<h", b, 0, op)
    b[2:2 + min(len(name1), 67)] = name1[:67]
    b[69:69 + min(len(name2), 32)] = name2[:32]
    struct.pack_into("<H", b, 101, data)
    struct.pack_into("<H", b, 103, key)
    return bytes(b)


def step(op, name1=b"", name2=b"", blocks=(), where=0, raw=None):
    """One request: the blocks (contents), the request, and where its handles point (1..3)."""
    out = bytearray([len(blocks)])
    for content in blocks:
        out += struct.pack("<H", len(content)) + content
    out += raw if raw is not None else request(op, name1, name2)
    out.append(where)
    return bytes(out)


def city(pos, name):
    r = bytearray(b"j" * 911)
    r[0:len(pos) + 1] = pos + b"\0"
    r[8:8 + len(name) + 1] = name + b"\0"
    return bytes(r)


def state(number, name):
    r = bytearray(276)
    struct.pack_into("<h", r, 0, number)
    r[2:2 + len(name) + 1] = name + b"\0"
    return bytes(r)


D = 1  # the data block is the first block made
DK = 1 | (2 << 2)  # data block first, key block second

seeds = {
    # Valid runs.
    "get-by-pos": step(14, b"City2", b"pos", [bytes(911), b"10*7\0\0\0\0"], DK),
    "get-by-city": step(14, b"City2", b"city", [bytes(911), b"City 1".ljust(20, b"\0")], DK),
    "get-state-by-number": step(14, b"State2", b"stateno", [bytes(276), struct.pack("<h", 3)], DK),
    "scan-cities": b"".join([step(10, b"City2", b"pos", [bytes(911)], D)] +
                            [step(12, b"City2", b"pos", [bytes(911)], D)] * 6),
    "scan-back-states": b"".join([step(11, b"State2", b"state", [bytes(276)], D)] +
                                 [step(13, b"State2", b"state", [bytes(276)], D)] * 6),
    "find-then-get-current": step(5, b"City2", b"city") + step(7, b"City2", b"city") +
    step(15, b"City2", b"", [bytes(911)], D),
    "add-update-delete": step(16, b"City2", b"", [city(b"5*5", b"Five")], D) +
    step(17, b"City2", b"", [city(b"6*6", b"Six")], D) + step(18, b"City2") +
    step(15, b"City2", b"", [bytes(911)], D),
    "add-state-read-it": step(16, b"State2", b"", [state(40, b"Fortieth")], D) +
    step(14, b"State2", b"state", [bytes(276), b"Fortieth".ljust(21, b"\0")], DK),
    "delete-while-scanning": step(10, b"City2", b"pos", [bytes(911)], D) + step(18, b"City2") +
    step(12, b"City2", b"pos", [bytes(911)], D) + step(13, b"City2", b"pos", [bytes(911)], D),
    "flush-close-reopen": step(2) + step(1) + step(0, b"@/", b"orbisdb2.dbd") +
    step(10, b"City2", b"pos", [bytes(911)], D),
    "reopen-elsewhere": step(1) + step(0, b"@/nodata/", b"orbisdb2.dbd") + step(0, b"@/bad/", b"orbisdb2.dbd") +
    step(0, b"@/fifo/", b"orbisdb2.dbd") + step(0, b"@/missing/", b"orbisdb2.dbd") +
    step(0, b"@", b"orbisdb2.dbd") + step(10, b"City2", b"pos", [bytes(911)], D),
    # Malformed requests.
    "operation-30": step(30, b"City2", b"pos", [bytes(911)], D),
    "operation-negative": step(-1, b"City2", b"pos", [bytes(911)], D),
    "unterminated-record": step(16, b"C" * 67, b"", [bytes(911)], D),
    "unterminated-key": step(14, b"City2", b"p" * 32, [bytes(911), bytes(8)], DK),
    "unknown-record": step(16, b"Town2", b"", [bytes(911)], D),
    "unknown-key": step(10, b"City2", b"county", [bytes(911)], D),
    "no-data-block": step(16, b"City2"),
    "short-data-block": step(16, b"City2", b"", [bytes(910)], D),
    "short-read-block": step(10, b"State2", b"state", [bytes(275)], D),
    "short-key-block": step(14, b"City2", b"city", [bytes(911), bytes(19)], DK),
    "unmade-handles": step(14, b"City2", b"pos", [], 0, raw=request(14, b"City2", b"pos", 0xFFFF, 0x1234)),
    "data-block-as-key": step(14, b"City2", b"pos", [bytes(911)], 1 | (1 << 2)),
    "unsupported": step(3, b"City2", b"", [bytes(911)], D) + step(4, b"City2", b"", [bytes(911)], D) +
    step(9, b"City2", b"pos", [bytes(911)], D),
    "set-operations": b"".join(step(op, b"CityState", b"State2", [bytes(911)], D) for op in range(19, 30)),
    "second-open": step(0, b"@/", b"orbisdb2.dbd"),
    "bad-paths": step(1) + step(0, b"@/", b"") + step(0, b"@/", b"a/b") + step(0, b"/etc/", b"passwd"),
    "update-without-currency": step(17, b"City2", b"", [city(b"1*1", b"One")], D) + step(18, b"State2"),
    "after-close": step(1) + step(10, b"City2", b"pos", [bytes(911)], D) + step(2),
    "empty": b"",
}

os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
for name, content in seeds.items():
    with open(os.path.join(HERE, "corpus", name), "wb") as f:
        f.write(content)
print(f"{len(seeds)} seeds in corpus/")
