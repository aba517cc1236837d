#!/usr/bin/env python3
"""Writes the seed corpora of the text targets from the text facility's own tests.

format_write: every format text in tests/text/*.cpp, with the values the test writes under
it where a table row gives them (otherwise 1.0, -2.5, 0.001 and the text "abc").
text_session: every session of tests/text/session_test.cpp (operations, then input).
Run from the worktree's root: python3 fuzz/seeds_from_tests.py
"""
import ast
import hashlib
import math
import pathlib
import re
import struct

root = pathlib.Path(__file__).resolve().parent.parent
LIT = r'"(?:[^"\\]|\\.)*"'


def unquote(lits):
    # Adjacent C string literals, joined; the escapes used in the tests are those of Python.
    return "".join(ast.literal_eval(literal) for literal in re.findall(LIT, lits))


def save(target, data):
    d = root / "fuzz" / "corpus" / target
    d.mkdir(parents=True, exist_ok=True)
    (d / hashlib.sha1(data).hexdigest()).write_bytes(data)


def number(text):
    text = text.strip()
    table = {"kInf": math.inf, "-kInf": -math.inf, "kNaN": math.nan}
    if text in table:
        return table[text]
    return float(eval(text, {"__builtins__": {}}, {"std": None}))


def items(values):
    out = b""
    for v in values:
        out += b"\x00" + struct.pack("<d", v)
    return out


default_items = items([1.0, -2.5, 0.001]) + b"\x07abc"
for path in sorted((root / "tests" / "text").glob("*.cpp")):
    src = path.read_text()
    for m in re.finditer(r'(' + LIT + r')(\s*,\s*\{([^{}]*)\})?', src):
        fmt = unquote(m.group(1))
        if not fmt.lstrip().startswith("("):
            continue
        tail = default_items
        if m.group(3) is not None:
            try:
                tail = items([number(v) for v in m.group(3).split(",") if v.strip()])
            except Exception:
                pass
        save("format_write", fmt.encode("latin-1") + b"\n" + tail)

src = (root / "tests" / "text" / "session_test.cpp").read_text()
for m in re.finditer(r'\{\s*((?:' + LIT + r'\s*)+),\s*((?:' + LIT + r'\s*)+),', src):
    stdin, ops = unquote(m.group(1)), unquote(m.group(2))
    save("text_session", (ops + "\n" + stdin).encode("latin-1"))
m = re.search(r'run_probe\(\s*((?:' + LIT + r'\s*)+),\s*((?:' + LIT + r'\s*)+)\)', src)
save("text_session", (unquote(m.group(2)) + "\n" + unquote(m.group(1))).encode("latin-1"))
