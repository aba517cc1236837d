"""Reading back what icbuild (or InitialConditions.write) writes."""

import os
import re

import numpy as np

from ._celkit import InitialConditions

# A number as an F, E or D field writes it: sign, digits with a point (either side may be
# empty), an exponent with its letter and two digits or, beyond two digits, without the letter;
# NaN and infinities. Two fields may touch (an E field that fills its width has no blank
# before it), so the exponent takes exactly its digits.
_NUMBER = r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][+-]?\d\d|[+-]\d{3})?|[+-]?(?:NaN|Infinity|Inf)"
_FIELD = re.compile(_NUMBER)
_NEXT_FIELD = re.compile(rf"\s*({_NUMBER})")
_HEAD = re.compile(r"# k_gauss = (.*)")
# The same numbers with every digit written as 9, without the letterless exponent: the forms
# in which a run of text between blanks is exactly one field, read as float() reads it.
_ONE_FIELD = re.compile(r"[+-]?(?:9+\.?9*|\.9+)(?:[EeDd][+-]?99)?|[+-]?(?:NaN|Infinity|Inf)")
_DIGITS_AS_9 = str.maketrans("0123456789", "9999999999")

_LARGE_BODIES = ("sun", "mercury", "venus", "earth_moon_barycentre", "mars", "jupiter", "saturn",
                 "uranus", "neptune", "pluto")


def _fields(line, number):
    """The fields of one line, taken from the left; ValueError for anything but numbers."""
    fields, at = [], 0
    while (match := _NEXT_FIELD.match(line, at)) is not None:
        fields.append(match.group(1))
        at = match.end()
    if line[at:].strip():
        raise ValueError(f"line {number}: not a number: {line[at:].strip()[:40]!r}")
    return fields


def _value(field):
    """The value of one field as written, D exponent and letterless exponent included."""
    text = field.replace("D", "E").replace("d", "e")
    if "e" not in text.lower() and re.search(r"\d[+-]\d{3}$", text):
        text = text[:-4] + "e" + text[-4:]
    return float(text)


class _Values:
    """The numbers of a file's lines, one at a time, with the line each came from."""

    def __init__(self, lines, first_line):
        self._fields = []
        for number, line in enumerate(lines, start=first_line):
            self._fields.extend((number, field) for field in _fields(line, number))
        self._next = 0
        self._last_line = first_line + len(lines) - 1

    def take(self, count, what):
        if self._next + count > len(self._fields):
            raise ValueError(f"line {self._last_line + 1}: end of file where {what} is due")
        fields = self._fields[self._next:self._next + count]
        self._next += count
        return [_value(field) for _, field in fields], fields[0][0]

    def count(self, what):
        (value,), line = self.take(1, what)
        if value != int(value) or value < 0:
            raise ValueError(f"line {line}: {what} must be a whole number, not {value}")
        return int(value)

    def finish(self):
        if self._next < len(self._fields):
            line = self._fields[self._next][0]
            raise ValueError(f"line {line}: more numbers after the last small body")


def read_initial_conditions(file, earth_moon_barycentre: bool = True) -> InitialConditions:
    """Initial conditions read back from what icbuild writes (or InitialConditions.write).

    Parameters
    ----------
    file : str, os.PathLike or file object
        The text icbuild wrote, in any format of F, E or D fields with blanks between them
        (``X``), one, two or three fields a line (or more), exponents with E, D or none.
    earth_moon_barycentre : bool, optional
        The name of the fourth body, which the file does not say: "earth_moon_barycentre"
        (default) or, with False, "earth".

    Returns
    -------
    InitialConditions
        Writing it again with the format the file was written with gives the same text.

    Raises
    ------
    ValueError
        A first line other than "# k_gauss = " and a number; text that is not numbers (such as
        asterisks of a field too narrow, or quoted text of the format); counts that are not
        whole numbers; a number of large bodies other than 10; a small body without the lines
        0 and 0.0; a file that ends early or goes on after the last body. The message names the
        line.
    """
    if hasattr(file, "read"):
        text = file.read()
    else:
        with open(os.fspath(file), "rb") as opened:
            text = opened.read()
    if isinstance(text, bytes):
        text = text.decode("ascii", errors="replace")
    if text.startswith("# constants:"):  # where icbuild took the GMs of kernels from
        text = text.partition("\n")[2]
    k_gauss, gm, states, small = _read_quickly(text) or _read_carefully(text)

    names = list(_LARGE_BODIES)
    if not earth_moon_barycentre:
        names[3] = "earth"
    names += [str(k) for k in range(1, small + 1)]
    return InitialConditions(names, gm, states, k_gauss, len(_LARGE_BODIES))


def _k_gauss(line):
    """The constant of the first line, or None when the line is not "# k_gauss = " and a number."""
    head = _HEAD.fullmatch(line.rstrip())
    if head is None or not _FIELD.fullmatch(head.group(1).strip()):
        return None
    return _value(head.group(1).strip())


def _read_quickly(text):
    """k_gauss, GM, states and the number of small bodies of a file whose fields all stand
    between blanks in plain forms and fit the layout; None for anything else, which
    _read_carefully reads or explains.

    Splitting the whole text at once and converting every field in one pass takes a quarter of
    the time of matching field by field, which matters for 100,000 small bodies.
    """
    first, _, rest = text.partition("\n")
    if len(first.splitlines()) > 1 or (k_gauss := _k_gauss(first)) is None:
        return None
    shapes = rest.translate(_DIGITS_AS_9).split()
    large = len(_LARGE_BODIES)
    before_small = 1 + 7 * large + 1  # the two counts, and GM and state of each large body
    small, unfitting = divmod(len(shapes) - before_small, 8)
    if small < 0 or unfitting or not all(_ONE_FIELD.fullmatch(shape) for shape in set(shapes)):
        return None
    # Only exponents hold D or d now.
    fields = rest.replace("D", "E").replace("d", "e").split()
    values = np.fromiter(map(float, fields), np.float64, len(fields))
    if values[0] != large or values[before_small - 1] != small:
        return None
    large_rows = values[1:before_small - 1].reshape(large, 7)
    small_rows = values[before_small:].reshape(small, 8)
    if not (small_rows[:, 6:] == 0).all():
        return None
    return (k_gauss, np.concatenate([large_rows[:, 0], np.zeros(small)]),
            np.concatenate([large_rows[:, 1:], small_rows[:, :6]]), small)


def _read_carefully(text):
    """What _read_quickly gives, read field by field so that touching fields and letterless
    exponents read, and every fault raises ValueError naming its line."""
    lines = text.splitlines()
    k_gauss = _k_gauss(lines[0]) if lines else None
    if k_gauss is None:
        raise ValueError("line 1: expected '# k_gauss = ' and a number")

    values = _Values(lines[1:], first_line=2)
    large = values.count("the number of large bodies")
    if large != len(_LARGE_BODIES):
        raise ValueError(f"line 2: {large} large bodies; icbuild writes {len(_LARGE_BODIES)}")
    gm, states = [], []
    for _ in range(large):
        gm.extend(values.take(1, "a gravitational parameter")[0])
        states.append(values.take(6, "a position and a velocity")[0])
    small = values.count("the number of small bodies")
    for _ in range(small):
        states.append(values.take(6, "a position and a velocity")[0])
        mass, line = values.take(2, "the lines 0 and 0.0 of a small body")
        if mass != [0.0, 0.0]:
            raise ValueError(f"line {line}: expected the lines 0 and 0.0 of a small body")
    values.finish()
    return (k_gauss, np.array(gm + [0.0] * small), np.array(states, dtype=float).reshape(-1, 6),
            small)
