"""celkit-plot: draw icbuild's output (a file or standard input) into a PNG, SVG or PDF file."""

from __future__ import annotations

import argparse
import sys

import matplotlib

matplotlib.use("Agg")  # files only; no display is needed or wanted

PROGRAM = "celkit-plot"


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        # One line, as the other celkit programs refuse their arguments.
        self.exit(2, f"{PROGRAM}: {message} (try '{PROGRAM} --help')\n")


def _parser():
    from ._version import __version__

    parser = _Parser(
        prog=PROGRAM,
        formatter_class=argparse.RawDescriptionHelpFormatter,
        description="Draw icbuild's text output: the Sun, the planets on their osculating orbits\n"
                    "and the small bodies, from above and from the side, whole and inner system.",
        epilog="icbuild's output holds neither date nor centre: --date and --centre title them.\n"
               "example:\n"
               "  icbuild < examples/icbuild.in > ic.out\n"
               "  celkit-plot ic.out --date 2459000.5 --centre 11 -o ic.png")
    parser.add_argument("input", nargs="?", default="-",
                        help="icbuild's output (default: standard input)")
    parser.add_argument("-o", "--output", default="initial-conditions.png",
                        help="picture to write, PNG, SVG or PDF by its extension "
                             "(default: %(default)s)")
    parser.add_argument("--date", type=float, metavar="JED",
                        help="Julian Ephemeris Date (icbuild's input line 1)")
    parser.add_argument("--centre", "--center", metavar="BODY",
                        help="icbuild's centre code (11 Sun, 12 barycentre) or name")
    parser.add_argument("--inner", action="store_true",
                        help="the inner system only (to 6 AU from the Sun)")
    parser.add_argument("--no-orbits", dest="orbits", action="store_false",
                        help="positions only, no orbits")
    parser.add_argument("--version", action="version", version=f"{PROGRAM} (celkit) {__version__}")
    return parser


def main(argv=None):
    """Run celkit-plot with ``argv`` (default: the command line); returns the exit status."""
    args = _parser().parse_args(argv)
    from .plotting import centre_name, check_output, plot, read_initial_conditions

    try:
        if args.centre is not None:
            centre_name(args.centre)
        check_output(args.output)
        source = sys.stdin if args.input == "-" else args.input
        name = "standard input" if args.input == "-" else args.input
        try:
            conditions = read_initial_conditions(source)
        except OSError:
            raise
        except Exception as error:  # whatever the reader finds wrong, one line says it
            raise ValueError(f"{name}: {error}") from None
        try:
            plot(conditions, args.output, jed=args.date, centre=args.centre, inner=args.inner,
                 orbits=args.orbits)
        except OSError as error:
            raise ValueError(f"cannot write {args.output}: {error.strerror}") from None
    except (OSError, ValueError, RuntimeError) as error:
        print(f"{PROGRAM}: {_one_line(error)}", file=sys.stderr)
        return 1
    return 0


def _one_line(error):
    text = str(error) if not isinstance(error, OSError) or not error.filename else \
        f"{error.filename}: {error.strerror}"
    return " ".join(text.split())


if __name__ == "__main__":
    sys.exit(main())
