#ifndef CELKIT_INITIAL_CONDITIONS_FILES_H
#define CELKIT_INITIAL_CONDITIONS_FILES_H

#include <cstdio>
#include <filesystem>
#include <string>

#include "celkit/api.h"
#include "celkit/initial_conditions.h"

// Initial conditions in the files that other programs read as they are: CSV for spreadsheets,
// numpy and pandas; NumPy's .npz; and two pairs of input files of planetary N-body
// integrators, a massive-bodies file and a test-particles file. Beside these stands the text
// icbuild writes (write_initial_conditions in celkit/initial_conditions.h).
//
// Every number is written in the shortest form that reads back as the same double (at most
// 17 significant digits; "0", "1e-05", "-0.4257...", "nan", "inf" as C++'s to_chars gives
// them), so each file holds the states bit for bit. The layouts, line by line, are in the
// README ("Initial conditions for other programs").

namespace celkit {

/// Initial conditions as CSV: comment lines, a header line, one line per body.
///
/// Given:
///   ic     the initial conditions
///   out    the stream written to
/// Notes:
///   1. The lines: "# celkit initial conditions"; "# date: JD <jed> TDB"; "# centre: <name>"
///      (pleph's code and name, e.g. "11 sun"); "# axes: ecliptic and mean equinox of the
///      date"; "# units: AU, AU/day, gm in AU^3/day^2"; "# k_gauss: <k_gauss>";
///      "# large_bodies: <count>" (the first rows, the Sun and the planets); then
///      "name,gm,x,y,z,vx,vy,vz" and one line per body. An unknown date or centre is written
///      "unknown".
///   2. Throws celkit::Error when the stream cannot be written, or for a name holding a comma,
///      quote or line break (which a CSV reader would split or quote).
CELKIT_API void write_initial_conditions_csv(const InitialConditions& ic, std::FILE* out);

/// Initial conditions as NumPy's .npz archive (uncompressed), as numpy.savez writes it.
///
/// Given:
///   ic     the initial conditions
///   out    the stream written to (binary)
/// Notes:
///   1. Arrays: names (unicode strings), gm (n,), states (n, 6), little-endian doubles; and the
///      scalars jed, k_gauss (doubles), large_bodies (int64), centre, axes and units (strings,
///      as in the CSV comments).
///   2. Throws celkit::Error when the stream cannot be written, or when the archive would
///      exceed 4 GiB (the plain zip format).
CELKIT_API void write_initial_conditions_npz(const InitialConditions& ic, std::FILE* out);

/// Units of the pl.in and tp.in files.
enum class PlTpUnits {
  k2,  ///< "mass" is GM in AU^3/day^2; AU and AU/day (the Gaussian constant's units)
  g1,  ///< G = 1: mass in solar masses (gm / GM of the Sun), AU, and time in units of
       ///< 1 / k_gauss days, so velocities are AU/day divided by k_gauss
};

/// Initial conditions as the pl.in / tp.in pair: the large bodies (the Sun first) as massive
/// bodies, the small bodies as test particles, states relative to the conditions' centre.
///
/// Given:
///   ic     the initial conditions
///   units  the units of masses and velocities
///   pl     stream of the massive bodies: "npl", then per body "id mass", "x y z", "vx vy vz"
///   tp     stream of the test particles: "ntp", then per particle "id", "x y z", "vx vy vz";
///          ids go on from npl + 1
/// Notes:
///   1. No date line: neither file holds the date.
///   2. Throws celkit::Error when a stream cannot be written, or for g1 units when the Sun's
///      gm is not positive.
CELKIT_API void write_initial_conditions_pl_tp(const InitialConditions& ic, PlTpUnits units, std::FILE* pl,
                                               std::FILE* tp);

/// Initial conditions as the big.in / small.in pair in cartesian style: the planets as big
/// bodies and the small bodies, heliocentric (the Sun's state, the first row, taken off), the
/// Sun itself the central body and written in neither file.
///
/// Given:
///   ic     the initial conditions
///   big    stream of the big bodies
///   small  stream of the small bodies
/// Notes:
///   1. big: the lines ")O+_06 Big-body initial data  (WARNING: Do not delete this line!!)",
///      ") Lines beginning with `)' are ignored.", a rule, " style (Cartesian, Asteroidal,
///      Cometary) = Cartesian", " epoch (in days) = <jed>", a rule; then per body
///      " <name>  m=<gm / GM of the Sun>", " x y z" (AU), " vx vy vz" (AU/day), " 0 0 0" (spin).
///      small: the same head with "Small-body" and no epoch line; per body " <name>" and the
///      three lines.
///   2. Throws celkit::Error when a stream cannot be written, the date is not known, the Sun's
///      gm is not positive, or a name is empty or holds a blank.
CELKIT_API void write_initial_conditions_big_small(const InitialConditions& ic, std::FILE* big, std::FILE* small);

/// The name of a layout written by write_initial_conditions_file: "csv", "npz", "pl_tp" (k2
/// units), "pl_tp_g1" or "big_small". True when `layout` is one of them.
[[nodiscard]] CELKIT_API bool is_initial_conditions_layout(const std::string& layout);

/// Writes initial conditions in a named layout to a path.
///
/// Given:
///   ic      the initial conditions
///   layout  "csv", "npz" (a file), "pl_tp", "pl_tp_g1", "big_small" (a folder, made if
///           missing, receiving pl.in and tp.in, or big.in and small.in)
///   path    the file or folder
/// Notes:
///   1. Files are made or replaced. Throws celkit::Error naming the path for a file that cannot
///      be written, and for an unknown layout.
CELKIT_API void write_initial_conditions_file(const InitialConditions& ic, const std::string& layout,
                                              const std::filesystem::path& path);

}  // namespace celkit

#endif
