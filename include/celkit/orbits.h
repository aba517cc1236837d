#ifndef CELKIT_ORBITS_H
#define CELKIT_ORBITS_H

#include <array>
#include <cstddef>
#include <filesystem>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "celkit/api.h"
#include "celkit/bulk_conversions.h"
#include "celkit/ephemeris_file.h"
#include "celkit/initial_conditions.h"

// Small bodies from orbit catalogues: readers of the one-line orbit file of the minor planets,
// of the comet file and of a plain CSV (library celkit), and their states at any date, by
// Keplerian motion about the Sun (library celkit) or integrated through the planets of an
// ephemeris file (library celkit_ephem).
//
//   const auto orbits = celkit::read_orbits("MPCORB.DAT");
//   const celkit::Ephemeris eph("QOREPH");
//   const auto states = celkit::orbit_states(orbits, 2459000.5, &eph, {});  // n x 6
//
// Every orbit has its own epoch (a TDB Julian date; the catalogues' TT dates are taken as
// TDB, which differs by less than 2 ms) and its elements on the ecliptic and equinox of J2000,
// or, where the caller says so, on the ephemeris's equatorial axes.
//
// Nothing here writes to the terminal or ends the process, except nbody's progress line on a
// terminal: faults throw celkit::Error.

namespace celkit {

/// The kinds of orbit file.
enum class OrbitFormat {
  automatic,  ///< told by the content (see read_orbits)
  mpc,        ///< the one-line orbits of the minor planets (fixed columns, packed epochs)
  mpc_comet,  ///< the one-line comet orbits (perihelion date and distance)
  csv,        ///< a header line naming the columns, then one orbit a line
};

/// What a reader does with a line it cannot read.
enum class OnBadLine {
  stop,  ///< throw celkit::Error with the line's fault
  skip,  ///< leave the line out and note its fault in Orbits::skipped
};

/// Axes of elements and states. Equatorial: those of the ephemeris file (the mean equator and
/// equinox of J2000). Ecliptic: the ecliptic and equinox of J2000, the equatorial ones turned
/// about x by the mean obliquity at J2000 (eps_earth(0)). Legacy: icbuild's axes, the
/// equatorial ones turned by the mean obliquity of the date of the states (eps_earth(T)).
enum class Axes { equatorial, ecliptic, legacy };

/// A line a reader could not use.
struct CELKIT_API OrbitLineFault {
  std::size_t line = 0;    ///< line number in the file, from 1
  std::size_t column = 0;  ///< column of the field, from 1
  std::string expected;    ///< what belongs there, e.g. "a number (eccentricity)"
  std::string found;       ///< what was there, trimmed
  bool cut_short = false;  ///< the line ends before the field does
  /// "line 12, column 27: expected a number (mean anomaly), found \"1x.5\"", or "..., found
  /// the end of the line" for a line cut short (after what the field holds, if anything),
  /// "..., found a blank field" for a blank one.
  [[nodiscard]] std::string message() const;
};

/// Orbits of small bodies, each at its own epoch.
struct CELKIT_API Orbits {
  /// Readable designation or name: "(1) Ceres", "2007 TA418", "C/1995 O1 (Hale-Bopp)".
  std::vector<std::string> names;
  /// Epoch of each orbit's elements, TDB Julian date.
  std::vector<double> epochs;
  /// n x 6, row-major: perihelion distance q (AU), eccentricity e, inclination i, argument of
  /// perihelion omega, longitude of the node Omega (radians), and the time from perihelion to
  /// the epoch (days; negative before perihelion). Kept in this form so that ellipses,
  /// parabolas and hyperbolas share one shape.
  std::vector<double> elements;
  /// Gravitational parameter of each body, AU^3/day^2; 0 where none was given.
  std::vector<double> gm;
  /// Axes the elements are referred to: ecliptic (the catalogues') or equatorial.
  Axes axes = Axes::ecliptic;
  /// Lines left out by a reader told to skip them, in file order.
  std::vector<OrbitLineFault> skipped;

  [[nodiscard]] std::size_t size() const { return names.size(); }
  /// Appends an orbit from a, e, i, omega, Omega, M (AU, radians) at `epoch`. Throws
  /// celkit::Error for e < 0, e = 1, a <= 0 with e < 1, a >= 0 with e > 1, or a value that is not
  /// finite; gm must be finite and not negative.
  void add_mean_anomaly(std::string name, double epoch, std::span<const double, 6> a_e_i_w_node_m, double gm = 0.0);
  /// Appends an orbit from q, e, i, omega, Omega (AU, radians) and the perihelion date tp (TDB
  /// Julian date) at `epoch`. Throws celkit::Error for q <= 0, e < 0 or a value that is not
  /// finite.
  void add_perihelion(std::string name, double epoch, std::span<const double, 5> q_e_i_w_node, double tp,
                      double gm = 0.0);
};

/// Reads an orbit file.
///
/// Given:
///   file       path of the file
///   format     its kind; automatic tells it by the first line that is not blank: a line of
///              at least 160 characters whose columns 21 to 25 hold a packed epoch, or a header
///              of the one-line orbit file (a line of dashes within its first 64 lines), is
///              mpc; a line with a perihelion date in columns 15 to 29 is mpc_comet; a line
///              naming the columns with commas is csv
///   on_bad     stop at the first unreadable line (celkit::Error), or skip it and go on
/// Returns:
///   the orbits in file order, names, epochs, elements and gm (0, since the catalogues carry
///   none; a CSV's `gm` column where present); skipped lines in Orbits::skipped.
/// Notes:
///   1. mpc: columns 1-7 the packed designation (numbered "00001", "A0001", "~0000" or
///      provisional "K07Tf8A"), 9-13 H and 15-19 G (may be blank; not kept), 21-25 the packed
///      epoch (0h TT), 27-35 M, 38-46 omega, 49-57 Omega, 60-68 i (degrees), 71-79 e,
///      93-103 a (AU), 167-194 the readable designation, used as the name (the unpacked
///      designation where that is blank). The file's header, up to a line of dashes among the
///      first 64 lines, is passed over; blank lines are passed over everywhere.
///   2. mpc_comet: 15-18, 20-21, 23-29 the perihelion date (year, month, day with fraction,
///      TT), 31-39 q, 42-49 e, 52-59 omega, 62-69 Omega, 72-79 i, 82-89 the epoch as YYYYMMDD
///      (blank: the perihelion date is the epoch), 103-158 the designation and name (the
///      columns 1-12 where that is blank).
///   3. csv: the first line names the columns, in any order, separated by commas: name, epoch
///      (TDB Julian date), e, i, peri, node and either a and M or q and tp (TDB Julian date),
///      optionally gm (AU^3/day^2); angles in degrees; other columns are passed over. Fields
///      may be double-quoted. A header without the columns needed throws celkit::Error.
///   4. A line fails, with its column and what was expected there, when it is cut short of a
///      field it needs, holds something else than a number where one belongs (NaN and
///      infinities included), a packed epoch or designation that is no date or number, e < 0,
///      a <= 0 with e < 1, a > 0 with e > 1, e = 1 given with a, or q <= 0.
///   5. The file is read in blocks; memory holds the result and one block, whatever the size.
///   6. A file that cannot be opened throws celkit::Error naming it.
[[nodiscard]] CELKIT_API Orbits read_orbits(const std::filesystem::path& file,
                                            OrbitFormat format = OrbitFormat::automatic,
                                            OnBadLine on_bad = OnBadLine::stop);
/// read_orbits on a stream; a fault's message names the stream "input".
[[nodiscard]] CELKIT_API Orbits read_orbits(std::istream& in, OrbitFormat format = OrbitFormat::automatic,
                                            OnBadLine on_bad = OnBadLine::stop);

// ---------------------------------------------------------------------------------------------
// Turning axes

/// Turns n x 6 states (positions and velocities) from one set of axes to another.
///
/// Given:
///   states   n x 6 states, turned in place
///   from     their axes
///   to       the axes wanted
///   jd       TDB Julian date of the states (for the legacy axes' obliquity of the date)
/// Notes:
///   1. Turning through the equatorial axes with rotat1: ecliptic = rotat1(equatorial,
///      -eps_earth(0)), legacy = rotat1(equatorial, -eps_earth(T)), T Julian centuries from
///      J2000. Equal axes leave the states untouched.
///   2. Throws std::invalid_argument when the size is not a multiple of 6.
CELKIT_API void turn_axes(std::span<double> states, Axes from, Axes to, double jd);

// ---------------------------------------------------------------------------------------------
// To the date

/// Heliocentric states of every orbit at one date, by Keplerian motion about the Sun.
///
/// Given:
///   orbits   the orbits
///   jd       TDB Julian date
///   gm       the Sun's gravitational parameter, AU^3/day^2 (the body's own GM is not added)
/// Returns:
///   n x 6 states, x, y, z (AU), vx, vy, vz (AU/day), on the orbits' own axes (Orbits::axes).
/// Notes:
///   1. Ellipses, parabolas and hyperbolas alike: Kepler's equation in the universal anomaly
///      from perihelion, solved by Newton's method kept inside a bracket of the root; an
///      ellipse's time from perihelion is first reduced to within half a period.
///   2. Throws celkit::Error for a gm not positive or a date that is not finite.
[[nodiscard]] CELKIT_API std::vector<double> two_body_states(const Orbits& orbits, double jd, double gm = k2);
/// two_body_states with a date for each orbit (dates[k] for orbit k; as many as orbits, else
/// std::invalid_argument).
[[nodiscard]] CELKIT_API std::vector<double> two_body_states(const Orbits& orbits, std::span<const double> dates,
                                                             double gm = k2);

/// How the orbits reach the date.
enum class Propagation {
  two_body,  ///< Keplerian motion about the Sun (GM: the file's GMS with an ephemeris, else k^2)
  nbody,     ///< test particles integrated through the Sun and planets of an ephemeris
};

/// The force model of nbody propagation and its integration.
struct CELKIT_API NbodyModel {
  /// Multiplies the GM of each body of the model, in the file's block order: 0 the Sun,
  /// 1 Mercury, 2 Venus, 3 the Earth-Moon barycentre, 4 Mars to 8 Neptune, 9 Pluto. 0 leaves a
  /// body's pull out entirely (its pull on the Sun too, which moves the heliocentric axes).
  std::array<double, 10> gm_scale{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  /// Leaves a body's direct pull on the small bodies out while the Sun keeps feeling it: for a
  /// body that is itself among the small bodies (as the Earth-Moon barycentre in a check).
  std::array<bool, 10> left_out{};
  /// The Sun's first post-Newtonian term on the small bodies, as on the planets of the file.
  bool relativity = true;
  /// Local error allowed per step, relative to the distance from the Sun (position) and the
  /// speed (velocity).
  double tolerance = 1e-13;
  /// Worker threads; 0 means one per hardware thread.
  unsigned threads = 0;
  /// A progress line on standard error, rewritten in place, when it is a terminal and the
  /// run is long (more than 10,000 orbits).
  bool progress = true;
};

/// What orbit_states computes.
struct CELKIT_API StateOptions {
  Body centre = Body::sun;                       ///< Body::sun or Body::barycentre (needs an ephemeris)
  Axes axes = Axes::ecliptic;                    ///< axes of the result
  Propagation propagation = Propagation::nbody;  ///< nbody needs an ephemeris
  NbodyModel model;                              ///< for nbody
};

/// States of every orbit at one date.
///
/// Given:
///   orbits     the orbits
///   jd         TDB Julian date
///   ephemeris  the ephemeris file, or nullptr (then only two-body about the Sun)
///   options    centre, axes, propagation and the nbody model
/// Returns:
///   n x 6 states, x, y, z (AU), vx, vy, vz (AU/day), relative to the centre on the axes asked.
/// Notes:
///   1. nbody: each orbit's heliocentric state at its epoch (two_body_states at that date,
///      turned to the file's axes) is integrated to jd under the model the ephemeris file was
///      integrated with: the Sun, Mercury, Venus, the Earth-Moon barycentre, Mars to Pluto as
///      point masses with the header's GMS, GM1, GM2, GMB, GM4 to GM9, and the Sun's first
///      post-Newtonian term with c = 299792.458 km/s in the header's AU. The equations are
///      written about the Sun (the Sun's own acceleration from the planets subtracted), the
///      planets' heliocentric positions taken from the file at each stage. Gragg-Bulirsch-Stoer
///      steps, sized by NbodyModel::tolerance, on blocks of orbits that share their steps, the
///      blocks spread over the threads; the result does not depend on the number of threads.
///   2. Small bodies with a GM move as test particles too: their pull on each other is left
///      out (a GM carries into initial_conditions, where they are written as massive).
///   3. Throws celkit::Error: nbody or the barycentre without an ephemeris, orbits on the legacy
///      axes, a centre other than
///      the Sun or the barycentre, an epoch or date outside the ephemeris file's span, a header
///      lacking a constant of the model, and what two_body_states throws.
[[nodiscard]] CELKIT_API std::vector<double> orbit_states(const Orbits& orbits, double jd, const Ephemeris* ephemeris,
                                                          const StateOptions& options);

// ---------------------------------------------------------------------------------------------
// Into initial conditions

/// Initial conditions at a date from an ephemeris and orbits at their own epochs.
///
/// Given:
///   ephemeris              the ephemeris file
///   jed                    TDB Julian date
///   centre                 origin of every state (any body code 1 to 13)
///   earth_moon_barycentre  as for celkit::initial_conditions
///   orbits                 the small bodies
///   options                propagation, axes (of every row, large bodies included) and the
///                          nbody model; options.centre is not used. The icbuild axes (legacy)
///                          are those of the large bodies of celkit::initial_conditions.
/// Returns:
///   the ten large bodies as celkit::initial_conditions gives them (turned to options.axes),
///   then the orbits with a GM, named and with their GM, counted among the large bodies, then
///   the others, named, with GM 0; each group in the orbits' order.
/// Notes:
///   1. A small body's state is orbit_states' heliocentric one plus the Sun's state relative to
///      the centre (left out for the Sun).
///   2. Throws as celkit::initial_conditions and orbit_states do.
[[nodiscard]] CELKIT_API InitialConditions initial_conditions(const Ephemeris& ephemeris, double jed, Body centre,
                                                              bool earth_moon_barycentre, const Orbits& orbits,
                                                              const StateOptions& options);

}  // namespace celkit

#endif
