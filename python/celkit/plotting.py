"""A picture of a set of initial conditions: the Sun, the planets on their osculating orbits, the
small bodies, seen from above the reference plane and from the side.

The orbits are the kit's own: each state is turned into elements about the Sun (the Sun's GM plus
the body's) with ``states_to_elements`` and back into states over a grid of the anomaly with
``elements_to_states``, so the drawn conic passes through the body's position. Everything is drawn
in the frame of the output (relative to its centre), around the Sun's position there.
"""

from __future__ import annotations

import math
import os
from dataclasses import dataclass, field

import numpy as np
from matplotlib.backends.backend_agg import FigureCanvasAgg
from matplotlib.figure import Figure
from matplotlib.patches import Circle

from . import elements_to_states, read_initial_conditions, states_to_elements
from ._celkit import _body_code

__all__ = ["plot", "Drawing", "calendar_date", "centre_name", "check_output"]

# icbuild's body codes for the centre (line 2 of its input).
CENTRES = {
    1: "Mercury", 2: "Venus", 3: "Earth", 4: "Mars", 5: "Jupiter", 6: "Saturn", 7: "Uranus",
    8: "Neptune", 9: "Pluto", 10: "Moon", 11: "Sun", 12: "Solar-System barycentre",
    13: "Earth-Moon barycentre",
}

DISPLAY_NAMES = {"earth_moon_barycentre": "Earth-Moon"}

# One colour per large body, in icbuild's order after the Sun.
COLOURS = {
    "mercury": "#8c8c8c", "venus": "#d4a017", "earth": "#1f77b4",
    "earth_moon_barycentre": "#1f77b4", "mars": "#d62728", "jupiter": "#ff7f0e",
    "saturn": "#bcbd22", "uranus": "#17becf", "neptune": "#3b4cc0", "pluto": "#9467bd",
}
SMALL_BODY_COLOUR = "#7a5230"
SUN_COLOUR = "#ffb000"

# Small bodies get their orbits drawn when there are no more of them than this.
MAX_SMALL_ORBITS = 20
# Above this many small bodies the points go in as an image in SVG and PDF files.
RASTERIZE_ABOVE = 2000


@dataclass
class Drawing:
    """What ``plot`` drew, in the frame of the initial conditions (AU).

    Attributes
    ----------
    figure : matplotlib.figure.Figure
        The figure (Agg canvas; ``figure.savefig`` writes PNG, SVG or PDF).
    orbits : dict of str to ndarray, shape (m, 3)
        The points of each drawn orbit, by body name, in the order drawn.
    positions : dict of str to ndarray, shape (3,)
        The marked position of each large body (the Sun included) and of each small body whose
        orbit is drawn.
    small_bodies : ndarray, shape (k, 3)
        The small bodies drawn as points (those with finite positions).
    small_names : list of str
        Their names, row by row.
    notes : list of str
        Orbits skipped or drawn in part, and bodies left out of the views.
    title : str
        The figure's title.
    extent : float
        Half the width of the whole-system views around the Sun, AU.
    """

    figure: Figure
    orbits: dict = field(default_factory=dict)
    positions: dict = field(default_factory=dict)
    small_bodies: np.ndarray = field(default_factory=lambda: np.empty((0, 3)))
    small_names: list = field(default_factory=list)
    notes: list = field(default_factory=list)
    title: str = ""
    extent: float = 0.0


def calendar_date(jd):
    """Calendar date and time of a Julian date, as text "YYYY-MM-DD hh:mm".

    Gregorian calendar from 1582 October 15 (JD 2299160.5) on, Julian before; rounded to the
    minute. Years before 1 are astronomical (0 is 1 BC).
    """
    jd_minutes = math.floor((jd + 0.5) * 1440.0 + 0.5)
    z, minute_of_day = divmod(jd_minutes, 1440)
    a = z
    if z >= 2299161:
        alpha = math.floor((z - 1867216.25) / 36524.25)
        a = z + 1 + alpha - alpha // 4
    b = a + 1524
    c = math.floor((b - 122.1) / 365.25)
    d = math.floor(365.25 * c)
    e = math.floor((b - d) / 30.6001)
    day = b - d - math.floor(30.6001 * e)
    month = e - 1 if e < 14 else e - 13
    year = c - 4716 if month > 2 else c - 4715
    hour, minute = divmod(minute_of_day, 60)
    return f"{year:04d}-{month:02d}-{day:02d} {hour:02d}:{minute:02d}"


def centre_name(centre):
    """The centre of icbuild's output as words, from a body code (1 to 13) or a name (any
    name the package's functions take, such as "ssb" or "Earth-Moon barycentre")."""
    if isinstance(centre, str):
        text = centre.strip()
        if text.lstrip("+-").isdigit():
            centre = int(text)
        else:
            code = _body_code(text)
            if code is None:
                raise ValueError(f"unknown centre {centre!r}: give a body code 1 to 13 or a name "
                                 "such as sun, earth, barycentre")
            return CENTRES[code]
    code = int(centre)
    if code not in CENTRES:
        raise ValueError(f"unknown centre {code}: body codes run from 1 to 13")
    return CENTRES[code]


def _title(jed, centre):
    if jed is None:
        date = "date not given (--date)"
    elif not math.isfinite(jed):
        raise ValueError(f"the date must be a Julian date, not {jed}")
    elif not math.isfinite((abs(jed) + 0.5) * 1440.0):  # its minutes, which the calendar counts
        raise ValueError(f"the date {jed} is too large for a calendar date")
    else:
        date = f"JED {_jed_text(jed)} ({calendar_date(jed)})"
    where = "centre not given (--centre)" if centre is None else f"centre: {centre_name(centre)}"
    return f"Initial conditions, {date}, {where}"


def _jed_text(jed):
    text = f"{jed:.6f}".rstrip("0")
    return text + "0" if text.endswith(".") else text


def _bodies(count):
    return f"{count:,} small bod{'y' if count == 1 else 'ies'}"


def _display_name(name):
    return DISPLAY_NAMES.get(name, name.capitalize() if name.isalpha() else name)


def _large_body_count(ic):
    count = getattr(ic, "large_bodies", None)
    if count is not None:
        return int(count)
    # Small bodies are named by their number in the input.
    return sum(1 for name in ic.names if not name.isdigit())


def _anomaly_grid(e, mean_anomaly, points, hyperbolic_limit):
    """Mean anomalies along one orbit: even steps of the eccentric (or hyperbolic) anomaly,
    which crowd the points where the body moves fast, plus the body's own mean anomaly so that
    the curve passes through its position."""
    if e < 1.0:
        ecc = np.linspace(0.0, 2.0 * np.pi, points)
        grid = ecc - e * np.sin(ecc)
        own = mean_anomaly % (2.0 * np.pi)
    else:
        hyp = np.linspace(-hyperbolic_limit, hyperbolic_limit, points)
        grid = e * np.sinh(hyp) - hyp
        own = mean_anomaly
    at = np.searchsorted(grid, own)
    return np.insert(grid, at, own)


def _orbits(states, gm, sun_state, gm_sun, names, points, reach, notes):
    """Orbit points for each row of ``states`` about the Sun, by name. Rows that are no ellipse
    or hyperbola are skipped with a note; hyperbolas are drawn out to ``reach`` AU from the Sun
    (or to the body, if it is farther)."""
    relative = states - sun_state
    mu = gm_sun + gm
    with np.errstate(invalid="ignore"):
        elements = states_to_elements(relative, gm=mu)
    blocks = []
    for row, name in enumerate(names):
        element = elements[row]
        a, e = element[0], element[1]
        if not np.all(np.isfinite(element)) or e == 1.0:
            notes.append(f"{_display_name(name)}: no orbit drawn (its state is no ellipse or "
                         "hyperbola about the Sun)")
            continue
        limit = 0.0
        if e > 1.0:
            distance = max(reach, float(np.linalg.norm(relative[row, :3])))
            limit = float(np.arccosh(max((distance / -a + 1.0) / e, 1.0)))
            notes.append(f"{_display_name(name)}: unbound (e = {e:.4g}), "
                         "its hyperbola drawn in part")
        grid = _anomaly_grid(e, element[5], points, limit)
        block = np.repeat(element[np.newaxis, :], len(grid), axis=0)
        block[:, 5] = grid
        blocks.append((name, block, np.full(len(grid), mu[row])))
    if not blocks:
        return {}
    curve = elements_to_states(np.concatenate([b for _, b, _ in blocks]),
                               gm=np.concatenate([m for _, _, m in blocks]))
    result, start = {}, 0
    for name, block, _ in blocks:
        result[name] = curve[start:start + len(block), :3] + sun_state[:3]
        start += len(block)
    return result


def _as_initial_conditions(source):
    if isinstance(source, (str, bytes, os.PathLike)) or hasattr(source, "read"):
        return read_initial_conditions(source)
    return source


def check_output(output):
    """``output`` itself when it names a PNG, SVG or PDF file (or is None); ValueError if not."""
    if output is None:
        return None
    suffix = os.path.splitext(os.fspath(output))[1].lower()
    if suffix not in (".png", ".svg", ".pdf"):
        raise ValueError(f"cannot tell the kind of picture from {os.fspath(output)!r}: "
                         "name a .png, .svg or .pdf file")
    return output


def plot(initial_conditions, output=None, *, jed=None, centre=None, inner=False, orbits=True,
         inner_radius=6.0, points=361):
    """Draw a set of initial conditions: a view from above the reference plane and a side view
    (x against z), for the whole system and for the inner system.

    Parameters
    ----------
    initial_conditions : object with ``names``, ``gm``, ``states``, or a file
        What ``read_initial_conditions`` returns (a path or an open file is read with it):
        the Sun first, then the planets, then the small bodies (named "1", "2", ...).
    output : str or path-like, optional
        File to write, PNG, SVG or PDF by its extension.
    jed : float, optional
        Julian Ephemeris Date of the conditions, for the title (the output does not hold it).
    centre : int or str, optional
        icbuild's centre, a body code 1 to 13 or a name, for the title.
    inner : bool
        Only the inner system (within ``inner_radius`` of the Sun).
    orbits : bool
        Draw the orbits (of the large bodies, and of the small bodies when there are at most
        20 of them).
    inner_radius : float
        Half the width of the inner-system views, AU.
    points : int
        Points along each orbit.

    Returns
    -------
    Drawing
        The figure and what was drawn on it: orbit points, marked positions, small bodies,
        notes on orbits skipped or drawn in part.

    Notes
    -----
    Each orbit is the osculating conic about the Sun of the body's state relative to the Sun,
    with the Sun's GM plus the body's. A state that is no ellipse or hyperbola (parabolic,
    at the Sun, not finite) gets its position marked (when finite) and no orbit; a hyperbola
    is drawn out to the distance of the farthest body (or its own, if farther). The whole-system
    view holds the planets' orbits and the small bodies (99 in 100 of them when there are more
    than 20; a note counts those beyond). Raises ValueError for an output name that is not
    .png, .svg or .pdf, an unknown centre, or conditions without the Sun first.
    """
    output = check_output(output)
    title = _title(jed, centre)
    ic = _as_initial_conditions(initial_conditions)
    names = [str(name) for name in ic.names]
    gm = np.asarray(ic.gm, dtype=float).reshape(-1)
    states = np.asarray(ic.states, dtype=float).reshape(-1, 6)
    if not names or names[0] != "sun" or len(gm) != len(names) or len(states) != len(names):
        raise ValueError("initial conditions must hold the Sun first, with one gm and one "
                         "state per name")
    large = _large_body_count(ic)
    sun_state, gm_sun = states[0], gm[0]
    sun = sun_state[:3]
    notes = []

    planets = list(range(1, large))
    small = states[large:, :3]
    finite_small = np.all(np.isfinite(small), axis=1)
    if not finite_small.all():
        notes.append(f"{_bodies(np.count_nonzero(~finite_small))} with no finite position, "
                     "not drawn")
    # A finite position may still lie so far (beyond about 1e154 AU) that its distance from the
    # Sun is no double: no view could hold it, so it is noted, not drawn.
    with np.errstate(over="ignore", invalid="ignore"):
        too_far = finite_small & ~np.isfinite(np.linalg.norm(small - sun, axis=1))
    if too_far.any():
        notes.append(f"{_bodies(np.count_nonzero(too_far))} too far from the Sun for a distance, "
                     "not drawn")
    drawn_small = finite_small & ~too_far
    small = small[drawn_small]
    small_names = [name for name, ok in zip(names[large:], drawn_small) if ok]
    small_rows = np.flatnonzero(drawn_small) + large
    few_small = len(small) <= MAX_SMALL_ORBITS

    reach = _farthest(states[1:large, :3], small, sun, few_small)

    drawing = Drawing(figure=Figure(figsize=(7.5, 9.5) if inner else (14.0, 9.5)))
    if orbits:
        rows = planets + (list(small_rows) if few_small else [])
        drawing.orbits = _orbits(states[rows], gm[rows], sun_state, gm_sun,
                                 [names[row] for row in rows], points, reach, notes)
    # The whole view holds the planets' orbits and the small bodies, not the small bodies' orbits:
    # one comet would shrink everything else.
    for name in names[1:large]:
        if name in drawing.orbits:
            reach = max(reach, float(np.max(np.linalg.norm(drawing.orbits[name] - sun, axis=1))))
    extent = 1.06 * reach if reach > 0.0 else 1.0
    drawing.extent = extent
    if len(small) and not few_small:
        beyond = np.count_nonzero(np.abs(small - sun)[:, :2].max(axis=1) > extent)
        if beyond:
            notes.append(f"{_bodies(beyond)} beyond the whole-system view")

    drawing.positions["sun"] = sun.copy()
    for row in planets:
        if np.all(np.isfinite(states[row, :3])):
            drawing.positions[names[row]] = states[row, :3].copy()
        else:
            notes.append(f"{_display_name(names[row])}: no finite position, not drawn")
    if few_small:
        for name, position in zip(small_names, small):
            drawing.positions[name] = position.copy()
    drawing.small_bodies = small
    drawing.small_names = small_names
    drawing.notes = notes
    drawing.title = title
    _compose(drawing, names[1:large], inner, inner_radius)
    if output is not None:
        drawing.figure.savefig(output, dpi=110)
    return drawing


def _farthest(planets, small, sun, all_small):
    """Distance from the Sun of the farthest planet or small body; of the small bodies, only the
    nearest 99 in 100 unless ``all_small``."""
    distances = np.linalg.norm(planets - sun, axis=1)
    farthest = max(distances[np.isfinite(distances)], default=0.0)
    if len(small):
        distances = np.linalg.norm(small - sun, axis=1)
        farthest = max(farthest, distances.max() if all_small else np.quantile(distances, 0.99))
    return float(farthest)


def _compose(drawing, planet_names, inner, inner_radius):
    figure = drawing.figure
    FigureCanvasAgg(figure)
    columns = [("inner", inner_radius)] if inner else [("whole", drawing.extent), ("inner", inner_radius)]
    width = figure.get_figwidth()
    grid = figure.add_gridspec(2, len(columns), height_ratios=[2.6, 1.0], hspace=0.18,
                               wspace=0.14, left=0.8 / width, right=1 - 0.25 / width, top=0.92,
                               bottom=0.13)
    for column, (kind, half_width) in enumerate(columns):
        top = figure.add_subplot(grid[0, column])
        side = figure.add_subplot(grid[1, column])
        # Equal scales: the top view holds half_width each way from the Sun and widens to fill
        # its panel; the side view below takes the same x range and as much z as it has room.
        top_width, top_height = _box(top)
        scale = half_width / min(top_width, top_height)
        reach_x = scale * top_width
        side_width, side_height = _box(side)
        _panel(top, drawing, (0, 1), half_width, (reach_x, scale * top_height), planet_names,
               kind, inner_radius)
        _panel(side, drawing, (0, 2), half_width, (reach_x, reach_x * side_height / side_width),
               planet_names, kind, inner_radius)
        label = "whole system" if kind == "whole" else f"inner system (to {inner_radius:g} AU)"
        top.set_title(f"{label}, from above the reference plane", fontsize=10)
        side.set_title(f"{label}, side view", fontsize=10)
    figure.suptitle(drawing.title, fontsize=12)
    _legend(figure, drawing, planet_names)
    if drawing.notes:
        lines = drawing.notes[:4]
        if len(drawing.notes) > 4:
            lines.append(f"... and {len(drawing.notes) - 4} more notes")
        figure.text(0.01, 0.005, "\n".join(lines), fontsize=7, va="bottom", ha="left",
                    color="#444444")


def _box(ax):
    """Width and height of the axes' box, inches."""
    position = ax.get_position()
    return (position.width * ax.figure.get_figwidth(),
            position.height * ax.figure.get_figheight())


def _panel(ax, drawing, axes, half_width, reach, planet_names, kind, inner_radius):
    i, j = axes
    sun = drawing.positions["sun"]
    centre_i, centre_j = sun[i], sun[j]
    # A side view shows the slab of the top view's width: what lies beyond it in y is left out.
    depth = 1 if j == 2 else 2
    for name, curve in drawing.orbits.items():
        colour = COLOURS.get(name, SMALL_BODY_COLOUR)
        curve = _within(curve, sun, depth, half_width)
        ax.plot(curve[:, i], curve[:, j], color=colour, lw=0.8, alpha=0.8,
                linestyle="-" if name in COLOURS else (0, (4, 2)))
    small = drawing.small_bodies
    if len(small):
        shown = small
        if kind == "inner":  # only what the panel shows: x as wide as it is, y the slab
            offset = np.abs(small[:, :2] - sun[:2])
            shown = small[(offset[:, 0] <= 1.05 * reach[0]) & (offset[:, 1] <= 1.05 * half_width)]
        many = len(small) > MAX_SMALL_ORBITS
        ax.plot(shown[:, i], shown[:, j], linestyle="none", marker="." if many else "o",
                markersize=1.0 if many else 3.5, alpha=0.35 if many else 0.9,
                markeredgewidth=0, color=SMALL_BODY_COLOUR,
                rasterized=len(small) > RASTERIZE_ABOVE)
    ax.plot(centre_i, centre_j, marker="o", markersize=9, color=SUN_COLOUR,
            markeredgecolor="#b06000", linestyle="none")
    for name in planet_names:
        position = drawing.positions.get(name)
        if position is None or abs(position[depth] - sun[depth]) > half_width:
            continue
        ax.plot(position[i], position[j], marker="o", markersize=6, linestyle="none",
                color=COLOURS.get(name, "black"), markeredgecolor="black", markeredgewidth=0.5)
        if j == 1 and _labelled(position, sun, half_width, kind, inner_radius):
            ax.annotate(_display_name(name), (position[i], position[j]), xytext=(5, 4),
                        textcoords="offset points", fontsize=8)
    if len(small) <= MAX_SMALL_ORBITS and j == 1:
        for name, position in zip(drawing.small_names, small):
            if _labelled(position, sun, half_width, kind, inner_radius):
                ax.annotate(f"({name})", (position[i], position[j]), xytext=(3, -9),
                            textcoords="offset points", fontsize=7, color=SMALL_BODY_COLOUR)
    if kind == "whole" and j == 1:
        ax.add_patch(Circle((sun[0], sun[1]), inner_radius, fill=False, linestyle="--",
                            linewidth=0.6, edgecolor="#888888"))
    ax.set_xlim(centre_i - reach[0], centre_i + reach[0])
    ax.set_ylim(centre_j - reach[1], centre_j + reach[1])
    ax.set_aspect("equal", adjustable="box")
    ax.set_ylabel("y (AU)" if j == 1 else "z (AU)")
    if j == 2:
        ax.set_xlabel("x (AU)")
    ax.grid(True, linewidth=0.3, alpha=0.5)
    ax.tick_params(labelsize=8)


def _labelled(position, sun, half_width, kind, inner_radius):
    """Whether a body gets its name in a top view: in the view, and in the whole-system view only
    beyond the inner system, which its own panel labels."""
    distance = np.linalg.norm(position[:2] - sun[:2])
    return distance <= half_width and (kind == "inner" or distance > inner_radius)


def _within(curve, sun, depth, half_width):
    """The curve with its points beyond ``half_width`` of the Sun along axis ``depth`` made
    NaN, which breaks the drawn line there."""
    outside = np.abs(curve[:, depth] - sun[depth]) > half_width
    if not outside.any():
        return curve
    curve = curve.copy()
    curve[outside] = np.nan
    return curve


def _legend(figure, drawing, planet_names):
    from matplotlib.lines import Line2D

    handles = [Line2D([], [], marker="o", linestyle="none", color=SUN_COLOUR,
                      markeredgecolor="#b06000", markersize=8, label="Sun")]
    for name in planet_names:
        if name in drawing.positions:
            handles.append(Line2D([], [], marker="o", color=COLOURS.get(name, "black"),
                                  markeredgecolor="black", markeredgewidth=0.5, markersize=6,
                                  lw=0.8, label=_display_name(name)))
    if len(drawing.small_bodies):
        handles.append(Line2D([], [], marker=".", linestyle="none", color=SMALL_BODY_COLOUR,
                              label=f"small bodies ({len(drawing.small_bodies):,})"))
    figure.legend(handles=handles, loc="lower center", ncol=min(len(handles), 6), fontsize=8,
                  frameon=False, bbox_to_anchor=(0.5, 0.035))
