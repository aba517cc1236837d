"""Reading back what icbuild (or InitialConditions.write) writes."""

import os

from ._celkit import InitialConditions, _read_initial_conditions
from ._formats import read_layout


def read_initial_conditions(file, earth_moon_barycentre: bool = True) -> InitialConditions:
    """Initial conditions read back from what icbuild writes (or InitialConditions.write).

    Parameters
    ----------
    file : str, os.PathLike or file object
        The text icbuild wrote, in any format of F, E or D fields with blanks between them
        (``X``) or touching, one, two or three fields a line (or more), exponents with E, D or
        none; or a CSV or .npz file of ``write(..., format="csv")`` or ``"npz"`` (open .npz
        files in binary), read back bit for bit with its date, centre and number of large bodies.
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
        whole numbers (NaN and Infinity included); a number of large bodies other than 10; a
        small body without the lines 0 and 0.0; a file that ends early or goes on after the
        last body. The message names the line.

    Notes
    -----
    A negative number of small bodies, which icbuild writes when it is given one, reads as no
    small bodies.
    """
    if hasattr(file, "read"):
        text = file.read()
    else:
        with open(os.fspath(file), "rb") as opened:
            text = opened.read()
    if (conditions := read_layout(text)) is not None:
        return conditions
    if isinstance(text, str):
        text = text.encode("utf-8", errors="replace")
    if text.startswith(b"# constants:"):  # where icbuild took the GMs of kernels from
        text = text.partition(b"\n")[2]
    return _read_initial_conditions(bytes(text), earth_moon_barycentre)
