#!/usr/bin/env python3
"""Boards and inputs for the pathological cases of bench/expand.sh and the list-shaped
index of bench/startup.sh. Each case comes with its plain counterpart, which writes
the same output the ordinary way.

  pathological.py macros BOARD PLAIN_BOARD INPUT PLAIN_INPUT
      32,000 codes bound to the ten sysop macros, whose texts are full of codes; the
      counterpart has 8,000 such codes, each met four times as often.
  pathological.py answers BOARD PLAIN_BOARD INPUT
      200,000 codes for 2,000 answer files that are not there, beside 2,000 other
      files in MISC; the counterpart binds the codes to an item with no value.
  pathological.py list-index BOARD
      USERS.IDX rewritten as one list of (at most) 32,767 entries: each entry's right
      link is the next name, so the last name is found after every other. Prints
      that name.
  pathological.py amps VEXTRIL BOARD [ROUNDS]
      Times P on 64 MiB of "&" alone against 64 MiB of code-free text, on the sample
      board BOARD (vext-sample-board BOARD), the two runs in turn for ROUNDS rounds
      (default 11); prints the medians and their ratio against the goal of 2.
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

MCI_SIZE = 14
MCI_COUNT_OFFSET = 82  # in VEXTDATA.DAT
MACRO_OFFSET = 8461  # the ten macros of the system record, string[100] each
MACRO_SIZE = 101
INDEX_SIZE = 45


def mci(letters, item, base=b""):
    return (bytes([len(letters)]) + letters + struct.pack("<h", item)
            + bytes([len(base)]) + base.ljust(8, b"\0"))


def write_table(board, records):
    records = sorted(records, key=lambda r: r[1 : 1 + r[0]])
    with open(os.path.join(board, "ADDON", "VEXTMCI.DAT"), "wb") as f:
        f.write(b"".join(records))
    # The count as the editor keeps it, for versions of the tool that go by it.
    setup = os.path.join(board, "ADDON", "VEXTDATA.DAT")
    data = bytearray(open(setup, "rb").read())
    data[MCI_COUNT_OFFSET : MCI_COUNT_OFFSET + 2] = struct.pack("<h", len(records))
    open(setup, "wb").write(data)


def set_macros(board, texts):
    path = os.path.join(board, "RG", "RENEGADE.DAT")
    data = bytearray(open(path, "rb").read())
    for n, text in enumerate(texts):
        at = MACRO_OFFSET + MACRO_SIZE * n
        data[at : at + MACRO_SIZE] = (bytes([len(text)]) + text).ljust(MACRO_SIZE, b"\0")
    open(path, "wb").write(data)


def letter_pairs(count):
    # Any byte but "&", the blanks and controls, and the lower-case letters (which
    # name their upper-case code).
    letters = [c for c in range(33, 256) if c != 0x26 and not (0x61 <= c <= 0x7A)]
    pairs = [bytes([a, b]) for a in letters for b in letters]
    return pairs[:count]


def macros(board, plain_board, input_path, plain_input_path):
    codes = letter_pairs(32000 + 40)
    inner, codes = codes[:40], codes[40:]
    # Inner codes: texts and numbers of the sample user and board, so that every macro
    # expands to the whole 255 characters.
    items = [513, 30, 500, 24, 515, 44, 4, 596]
    base = [mci(c, items[i % len(items)]) for i, c in enumerate(inner)]
    texts = [b"".join(b"&" + inner[(n * 7 + k) % len(inner)] for k in range(33)) for n in range(10)]
    set_macros(board, texts)
    set_macros(plain_board, texts)
    write_table(board, base + [mci(c, 546 + i % 10) for i, c in enumerate(codes)])
    write_table(plain_board, base + [mci(c, 546 + i % 10) for i, c in enumerate(codes[:8000])])
    # The same macros in the same order: 32,000 codes once, or 8,000 codes four times.
    for path, used, times in ((input_path, codes, 1), (plain_input_path, codes[:8000], 4)):
        with open(path, "wb") as f:
            chunk = b"".join(b"\x1b[1;33m" + b"&" + c + b" " for c in used) * times
            for _ in range(8):
                f.write(chunk)


def answers(board, plain_board, input_path):
    codes = letter_pairs(2000)
    write_table(board, [mci(c, 150, b"Q%04d" % i) for i, c in enumerate(codes)])
    write_table(plain_board, [mci(c, 5) for c in codes])
    for b in (board, plain_board):
        misc = os.path.join(b, "RG", "MISC")
        for i in range(2000):
            open(os.path.join(misc, "N%04d.TXT" % i), "wb").close()
    with open(input_path, "wb") as f:
        line = b"".join(b"Your answer: [&" + c + b"]\r\n" for c in codes)
        for _ in range(100):
            f.write(line)


def list_index(board):
    path = os.path.join(board, "RG", "DATA", "USERS.IDX")
    data = open(path, "rb").read()
    entries = [bytearray(data[i : i + INDEX_SIZE]) for i in range(0, len(data), INDEX_SIZE)]
    entries.sort(key=lambda e: bytes(e[1 : 1 + e[0]]))
    entries = entries[:32767]  # as many as 16-bit links can chain
    for i, e in enumerate(entries):
        right = i + 1 if i + 1 < len(entries) else -1
        e[39:43] = struct.pack("<hh", -1, right)
    open(path, "wb").write(b"".join(entries))
    last = entries[-1]
    print(bytes(last[1 : 1 + last[0]]).decode("latin-1"))


def amps(vextril, board, rounds="11"):
    size = 64 << 20
    vextril = os.path.abspath(vextril)
    addon = os.path.join(os.path.abspath(board), "ADDON")
    env = dict(os.environ, VEXT_DRIVE_C=os.path.abspath(board))
    with tempfile.TemporaryDirectory(prefix="vext-amps.") as work:
        inputs = {"amps": os.path.join(work, "amps.txt"), "plain": os.path.join(work, "plain.txt")}
        with open(inputs["amps"], "wb") as f:
            f.write(b"&" * size)
        # Coloured lines of text without a code, as a screen holds them.
        line = b"\x1b[1;33mWelcome to the board, caller.  Files: 1204\r\n"
        with open(inputs["plain"], "wb") as f:
            f.write((line * (size // len(line) + 1))[:size])
        times = {name: [] for name in inputs}
        def run(name):
            t0 = time.perf_counter()
            subprocess.run([vextril, "[Night", "Owl]", "P", inputs[name], os.path.join(work, name + ".out"),
                            "NONVERBOSE"], cwd=addon, env=env, stdout=subprocess.DEVNULL, check=True)
            return time.perf_counter() - t0
        run("amps")  # warm-up: inputs and binary in the page cache
        for r in range(int(rounds)):
            for name in (inputs if r % 2 == 0 else reversed(list(inputs))):
                times[name].append(run(name))
    medians = {name: statistics.median(t) for name, t in times.items()}
    for name, m in medians.items():
        print("  %-16s median %8.4f s" % (name, m))
    ratio = medians["amps"] / medians["plain"]
    print("%-44s %7.3f   goal <= 2     %s" % ("only ampersands / code-free", ratio,
                                              "ok" if ratio <= 2 else "MISSED"))


if __name__ == "__main__":
    case = sys.argv[1]
    {"macros": macros, "answers": answers, "list-index": list_index, "amps": amps}[case](*sys.argv[2:])
