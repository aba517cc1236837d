#ifndef CELKIT_INITIAL_CONDITIONS_H
#define CELKIT_INITIAL_CONDITIONS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "celkit/api.h"
#include "celkit/ephemeris_file.h"
#include "celkit/textio.h"

// Initial conditions of a Solar-System N-body integration (library celkit_ephem): what the
// program icbuild computes and writes, as functions. icbuild is built on them.

namespace celkit {

/// The Sun, the nine planets and any small bodies at one date, referred to one centre, on
/// ecliptic axes of the date.
struct InitialConditions {
  /// "sun", "mercury", "venus", "earth_moon_barycentre" (or "earth"), "mars", "jupiter",
  /// "saturn", "uranus", "neptune", "pluto", then the small bodies "1", "2", ... in input order.
  std::vector<std::string> names;
  /// Gravitational parameters (AU^3/day^2, the header constants GMS, GM1, ...); 0 for the
  /// small bodies.
  std::vector<double> gm;
  /// Rows of six: x, y, z (AU), vx, vy, vz (AU/day), one row per name.
  std::vector<double> states;
  /// The first rows, which are the Sun and the planets.
  std::size_t large_bodies = 10;
  /// sqrt of the Sun's GM, the first line icbuild writes.
  double k_gauss = 0.0;
  /// The date, a Julian Ephemeris Date (TDB); NaN where it is not known (conditions read back
  /// from icbuild's text, which does not hold it).
  double jed = std::numeric_limits<double>::quiet_NaN();
  /// Origin of every state; Body{0} where it is not known (as for jed).
  Body centre = Body{0};
};

/// Initial conditions at a date from an ephemeris and small bodies' elements.
///
/// Given:
///   ephemeris              the ephemeris file
///   jed                    Julian Ephemeris Date
///   centre                 origin of every state
///   earth_moon_barycentre  true: the fourth row is the Earth-Moon barycentre with GMB; false:
///                          the Earth, with GMB / (1 / EMRAT + 1)
///   small_body_elements    n x 6 heliocentric elements a (AU), e, i, omega, Omega, M (radians)
///                          on ecliptic axes, row-major; n = size / 6
/// Returns:
///   names, gm and states of the ten large bodies then the n small bodies, bit for bit what
///   icbuild writes for the same input (with its angles in degrees).
/// Notes:
///   1. The large bodies are pleph's states turned by rotat1 through minus eps_earth of the
///      date (equatorial to ecliptic axes). A header constant the file lacks counts as 0.
///   2. A small body's state is pv of its elements plus the Sun's state relative to the
///      centre (left out for the heliocentric centre, so pv's state is kept exactly). Elements
///      that are no orbit (e = 1) give a state of NaN, as pv does.
///   3. Throws celkit::Error as Ephemeris::state does (a date outside the file, a code outside
///      1 to 13), and std::invalid_argument when the elements' size is not a multiple of 6.
[[nodiscard]] CELKIT_API InitialConditions initial_conditions(const Ephemeris& ephemeris, double jed, Body centre,
                                                              bool earth_moon_barycentre,
                                                              std::span<const double> small_body_elements);

/// Writes initial conditions as icbuild writes them.
///
/// Given:
///   ic       the initial conditions
///   format   format of the numeric lines (icbuild's fourth input line)
///   out      the stream written to
/// Notes:
///   1. The lines: "# k_gauss = " and k_gauss in E22.16; the number of large bodies; for each,
///      its gm, its position and its velocity under `format`; the number of small bodies; for
///      each, its position and velocity under `format` and the lines " 0" and " 0.0".
///   2. An unusable format throws celkit::Error with the text facility's report (see
///      celkit/textio.h) at its first use, after the first two lines; the process goes on.
///      (InitialConditionsWriter, which icbuild uses, ends the program instead.)
CELKIT_API void write_initial_conditions(const InitialConditions& ic, const text::Format& format, std::FILE* out);

/// Initial conditions read back from the text icbuild (or write_initial_conditions) writes.
///
/// Given:
///   text                   the whole text, in any format of F, E or D fields with blanks
///                          between them or touching, any number of fields a line, exponents
///                          with E, D or no letter
///   earth_moon_barycentre  the fourth body's name, which the text does not hold: true
///                          "earth_moon_barycentre", false "earth"
/// Returns:
///   names, gm (0 for the small bodies), states and k_gauss as written, large_bodies 10:
///   written again with the format the text was written with, the same text.
/// Notes:
///   1. Lines end with "\n", "\r\n" or "\r" (or another plain-text line separator: "\v", "\f",
///      "\x1c" to "\x1e"). Blanks are spaces and tabs. A number is an optional sign and digits
///      with an optional point, with an exponent of a letter (E, e, D, d), an optional sign and
///      exactly two digits or of a sign and exactly three digits, or NaN, Infinity or Inf; its
///      value is text::parse_number's.
///   2. A fault throws celkit::Error "line <n>: <what>", for example
///        line 1: expected '# k_gauss = ' and a number
///        line 6: not a number: '*************************'   (the rest of the line, cut at 40)
///        line 2: 9 large bodies; icbuild writes 10
///        line 33: the number of small bodies must be a whole number, not 0.5   (also inf, nan)
///        line 40: expected the lines 0 and 0.0 of a small body
///        line 41: end of file where a position and a velocity is due
///        line 41: more numbers after the last small body
///      Values are quoted and written as Python writes them, for the Python package's sake.
///   3. A negative number of small bodies, which icbuild writes when it is given one, reads as
///      no small bodies.
[[nodiscard]] CELKIT_API InitialConditions read_initial_conditions(std::string_view text,
                                                                   bool earth_moon_barycentre = true);

// ---------------------------------------------------------------------------------------------
// Body by body: the steps the two functions above are made of, for a program that writes each
// body as soon as it has it and converts small bodies as it reads them (icbuild).

/// Initial conditions built one body at a time; initial_conditions is this, all at once.
class CELKIT_API InitialConditionsBuilder {
 public:
  /// Takes the header constants (names, gm and k_gauss of the ten large bodies, no state yet).
  ///
  /// Given:
  ///   ephemeris, jed, centre, earth_moon_barycentre   as for initial_conditions; the
  ///   ephemeris must outlive the builder
  InitialConditionsBuilder(const Ephemeris& ephemeris, double jed, Body centre, bool earth_moon_barycentre);

  /// The initial conditions so far: names and gm of every large body, the rows of states added.
  [[nodiscard]] const InitialConditions& result() const { return ic_; }
  /// The initial conditions so far, moved out; the builder is then spent.
  [[nodiscard]] InitialConditions take() { return std::move(ic_); }

  /// Number of large bodies whose state is in result().
  [[nodiscard]] std::size_t large_bodies_done() const { return ic_.states.size() / 6; }
  /// Adds the state of the next large body (the Sun first). Throws celkit::Error as
  /// Ephemeris::state does, adding nothing; std::logic_error when all ten are there.
  void add_large_body();
  /// Gravitational parameters by body code, entry k - 1 for code k, as icbuild's record
  /// `masses` holds them: 1 to 12 the header constants GM1 to GM10, GMS and EMRAT (0 where the
  /// file lacks one), 13 GMB; 3 the Earth's alone when the Earth is written.
  [[nodiscard]] const std::array<double, 13>& masses() const { return masses_; }
  /// Body code of large body `row` (0 to 9) as pleph numbers it: 11, 1, 2, 13 or 3, 4, ..., 9.
  [[nodiscard]] Body large_body(std::size_t row) const { return large_codes_.at(row); }

  /// State of a small body from its heliocentric elements (a, e, i, omega, Omega, M; AU and
  /// radians), referred to the centre; not added. Needs the Sun's state (std::logic_error
  /// before add_large_body has added it).
  [[nodiscard]] std::array<double, 6> small_body_state(std::span<const double, 6> elements) const;
  /// Adds n small bodies (names "1", "2", ... continuing, gm 0) from n x 6 elements; needs
  /// every large body (std::logic_error) and a size that is a multiple of 6
  /// (std::invalid_argument).
  void add_small_bodies(std::span<const double> elements);

 private:
  const Ephemeris* ephemeris_;
  double jed_;
  Body centre_;
  double turn_;  // equatorial to ecliptic axes: minus the mean obliquity of the date
  std::array<Body, 10> large_codes_;
  std::array<double, 13> masses_;
  InitialConditions ic_;
};

/// Writes initial conditions piece by piece as write_initial_conditions writes them (it is
/// made of these calls). Each call writes whole lines and hands them to the stream.
class CELKIT_API InitialConditionsWriter {
 public:
  /// Given: format of the numeric lines, and the stream; both must outlive the writer.
  InitialConditionsWriter(const text::Format& format, std::FILE* out) : format_(format), out_(out) {}
  /// "# k_gauss = " with k_gauss in E22.16, then the number of large bodies.
  void head(const InitialConditions& ic);
  /// The gm, position and velocity of row `row`.
  void large_body(const InitialConditions& ic, std::size_t row);
  /// The number of small bodies.
  void small_count(std::int32_t n);
  /// A small body: position, velocity, then the lines " 0" and " 0.0".
  void small_body(std::span<const double, 6> state);

 private:
  const text::Format& format_;
  text::Writer out_;
};

}  // namespace celkit

#endif
