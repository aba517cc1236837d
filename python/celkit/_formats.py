"""Reading back the CSV and .npz files that InitialConditions.write (and icbuild --format) write."""

import io
import math

import numpy as np

from ._celkit import InitialConditions

_CSV_FIRST_LINE = "# celkit initial conditions"
_CSV_HEADER = "name,gm,x,y,z,vx,vy,vz"
_NPZ_MAGIC = b"PK\x03\x04"


def read_layout(data):
    """The initial conditions in ``data`` (bytes or str, a whole file) when it is a CSV or .npz
    file of celkit's; None for anything else (icbuild's text)."""
    if isinstance(data, bytes) and data.startswith(_NPZ_MAGIC):
        return _read_npz(data)
    text = data.decode("utf-8", errors="replace") if isinstance(data, bytes) else data
    if text.split("\n", 1)[0].rstrip("\r") == _CSV_FIRST_LINE:
        return _read_csv(text)
    return None


def _date(text, where):
    if text == "unknown":
        return math.nan
    parts = text.split()
    if len(parts) != 3 or parts[0] != "JD" or parts[2] != "TDB":
        raise ValueError(f"{where}: expected 'JD <date> TDB' or 'unknown', not {text!r}")
    return float(parts[1])


def _centre(text, where):
    if text == "unknown":
        return None
    code = text.split()[0] if text.split() else ""
    if not code.isdigit():
        raise ValueError(f"{where}: expected a body code and name or 'unknown', not {text!r}")
    return int(code)


def _read_csv(text):
    facts, rows = {}, []
    lines = text.splitlines()
    number = 0
    for number, line in enumerate(lines, start=1):
        if not line.startswith("#"):
            break
        key, colon, value = line[1:].partition(":")
        if colon:
            facts[key.strip()] = (value.strip(), number)
    else:
        number += 1
    if number > len(lines) or lines[number - 1] != _CSV_HEADER:
        raise ValueError(f"line {number}: expected the header {_CSV_HEADER}")
    for missing in ("date", "centre", "k_gauss", "large_bodies"):
        if missing not in facts:
            raise ValueError(f"no '# {missing}:' line before the header")
    names, values = [], []
    for at, line in enumerate(lines[number:], start=number + 1):
        fields = line.split(",")
        if len(fields) != 8:
            raise ValueError(f"line {at}: expected 8 fields, found {len(fields)}")
        try:
            values.append([float(f) for f in fields[1:]])
        except ValueError:
            raise ValueError(f"line {at}: not a number among {line!r}") from None
        names.append(fields[0])
        rows.append(at)
    table = np.array(values, dtype=np.float64).reshape(-1, 7)
    large = facts["large_bodies"]
    return InitialConditions(names, table[:, 0], table[:, 1:], float(facts["k_gauss"][0]),
                             int(large[0]), _date(*facts["date"]), _centre(*facts["centre"]))


def _read_npz(data):
    with np.load(io.BytesIO(data), allow_pickle=False) as archive:
        try:
            return InitialConditions([str(n) for n in archive["names"]], archive["gm"], archive["states"],
                                     float(archive["k_gauss"]), int(archive["large_bodies"]),
                                     float(archive["jed"]), _centre(str(archive["centre"]), "centre"))
        except KeyError as missing:
            raise ValueError(f"the .npz archive has no array {missing}") from None
