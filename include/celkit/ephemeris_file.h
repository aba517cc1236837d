#ifndef CELKIT_EPHEMERIS_FILE_H
#define CELKIT_EPHEMERIS_FILE_H

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "celkit/api.h"
#include "celkit/error.h"

// An ephemeris file opened by path (library celkit_ephem): the C++ face of the reader declared
// in celkit/ephemeris.h, built on the same header checks and the same interpolation.
//
//   const celkit::Ephemeris de("/data/qoreph.bin");
//   const auto moon = de.state(2451545.0, celkit::Body::moon, celkit::Body::earth);
//   const double au = de.constant("AU").value_or(0.0);
//
// Unlike the C routines, an Ephemeris is not tied to a file named QOREPH in the current
// directory, any number of them may be open at once, and a fault throws celkit::Error instead
// of writing a line and ending the program. Its what() reads
//   "ephemeris file <path>: <text>"
// where <text> is what the C reader writes for the same fault, without its leading blanks:
//   a header fault    "ephemeris file data/x.bin: block 3 has 19 coefficients per component; at most 18 are readable"
//   a missing file    "ephemeris file data/x.bin: cannot open: No such file or directory"
//   a date outside    "ephemeris file data/x.bin: ***  Requested JED,  2451700.50 not within ephemeris limits,  2451536.50  2451600.50  ***"
//   no nutations      "ephemeris file data/x.bin: *****  NO NUTATIONS ON THE EPHEMERIS FILE  *****"
// (the date fields are F12.2; an infinite date is written "Infinity", a date not a number "NaN").

namespace celkit {

/// Body codes of pleph.
enum class Body : std::int32_t {
  mercury = 1,
  venus,
  earth,
  mars,
  jupiter,
  saturn,
  uranus,
  neptune,
  pluto,
  moon,
  sun,
  barycentre,
  earth_moon_barycentre
};

/// Whether `file` opens as kernels (it begins as a DAF/SPK kernel or a text constants file)
/// rather than in the kit's own layout; a file that cannot be read counts as the kit's.
CELKIT_API bool is_kernel_file(const std::filesystem::path& file);

/// An ephemeris opened by path and mapped read-only: a file in the reader's layout (either
/// header layout), or kernels of the DAF/SPK container (segments of types 2 and 3 on the ICRF
/// axes, frame 1; either byte order) with an optional text constants file. What a file is comes
/// from its content, not its name.
///
/// Movable, not copyable. Every const member may be called from any number of threads at once
/// and gives what serial calls give: the object changes nothing after it is made. A moved-from
/// object may only be destroyed or assigned to.
class CELKIT_API Ephemeris {
 public:
  /// Opens `file`, maps it read-only and checks its header.
  ///
  /// Given:
  ///   file   path of a file in the reader's layout (two header records, then data records)
  /// Notes:
  ///   1. The header checks are those of the C reader: a record of 400 to 1500 doubles, blocks
  ///      of at most 18 coefficients per component that lie inside the record, at most 1000
  ///      constants that records 1 and 2 hold, a positive and finite record span, a first date
  ///      before the last, a span of a whole number of records, a positive and finite AU, and a
  ///      file that holds its two header records. A fault throws celkit::Error naming the file,
  ///      with the C reader's line (see celkit/ephemeris.h).
  ///   2. Data records are not checked here: a date whose record the file does not hold in
  ///      full throws when it is asked for, as the C reader stops then.
  ///   3. The file must not be shortened while it is open (it is mapped, not copied).
  ///   4. A kernel (a file that begins "DAF/SPK ") or a text constants file is opened as
  ///      Ephemeris({file}) opens it.
  explicit Ephemeris(const std::filesystem::path& file);

  /// An ephemeris held in memory, opened and checked as the constructor opens a file.
  ///
  /// Given:
  ///   bytes   the whole content of a file in the reader's layout; copied, so the caller may
  ///           change or free them as soon as the call returns
  ///   name    what path() returns and every fault names; nothing is opened by it
  /// Notes:
  ///   1. The checks and faults of the constructor (note 1), with the same words: a fault
  ///      throws celkit::Error "ephemeris file <name>: <text>". Bytes fewer than header
  ///      record 1 give "holds only <n> bytes, shorter than its two header records".
  ///   2. States, constants and every other query give bit for bit what an object opened on
  ///      a file of these bytes gives.
  [[nodiscard]] static Ephemeris from_bytes(std::span<const unsigned char> bytes, const std::filesystem::path& name);

  /// Opens kernels together, with text constants files among them.
  ///
  /// Given:
  ///   files   DAF/SPK kernels and text constants files (`NAME = value` lines, between
  ///           "\begindata" and "\begintext" where those are present), in any order; at least
  ///           one kernel
  /// Notes:
  ///   1. Where segments of two kernels cover the same body and date, the later kernel's
  ///      serves (within one kernel, the later segment's).
  ///   2. Constants: GM1, GM2, GMB, GM4 to GM9, GMS (AU^3/day^2), EMRAT and AU (km) formed from
  ///      BODYn_GM (km^3/s^2) and AU of the text files, or, where no text file is given, from a
  ///      built-in table of the GMs published with the current public planetary ephemerides
  ///      (AU then 149597870.7 km); constants_source() says which. The text files' own
  ///      constants follow under their own names.
  ///   3. Throws celkit::Error naming the file and the fault for a file that is neither a kernel
  ///      nor a text constants file, a truncated kernel, summaries or segments outside the file,
  ///      a summary chain that loops, a segment of another frame than 1 or of another type than
  ///      2 and 3 (naming frame or type and body), a record length that is not positive, more
  ///      than 64 coefficients per component, records that do not fill their segment.
  explicit Ephemeris(const std::vector<std::filesystem::path>& files);
  ~Ephemeris();
  Ephemeris(Ephemeris&&) noexcept;
  Ephemeris& operator=(Ephemeris&&) noexcept;
  Ephemeris(const Ephemeris&) = delete;
  Ephemeris& operator=(const Ephemeris&) = delete;

  /// Position and velocity of `target` relative to `centre` at a Julian Ephemeris Date.
  ///
  /// Given:
  ///   jd       Julian Ephemeris Date
  ///   target   body
  ///   centre   body
  /// Returns:
  ///   x, y, z (AU) and vx, vy, vz (AU/day) of target minus centre on the file's axes, equal
  ///   bit for bit to what pleph gives for the same file, date and codes.
  /// Notes:
  ///   1. Equal target and centre give six zeros without looking at the date.
  ///   2. The Earth and the Moon are formed as pleph forms them (see pleph's notes).
  ///   3. The record of a date is chosen as the C reader chooses it (state's note 3 in
  ///      celkit/ephemeris.h): never a header record.
  ///   4. Throws celkit::Error for a date outside the file's span (both ends included), a date
  ///      whose record the file does not hold, and a code outside 1 to 13.
  ///   5. No system call: the record is read from the mapping.
  [[nodiscard]] std::array<double, 6> state(double jd, Body target, Body centre) const;

  /// As state(jd, ...), with the date in two parts whose sum is the Julian Ephemeris Date, as
  /// dpleph takes it (both parts used at full precision; bit for bit dpleph's result).
  ///
  /// Notes:
  ///   1. Unlike dpleph, a first part of 0.0 is an ordinary date: there is no header to load.
  [[nodiscard]] std::array<double, 6> state(double jd1, double jd2, Body target, Body centre) const;

  /// For kernels: the state of kernel body `target` relative to kernel body `centre`, by the
  /// kernels' own integer codes (0 the Solar-System barycentre, 1 to 9 planetary barycentres,
  /// 10 the Sun, 399 the Earth, 301 the Moon, 2000001 a small body, ...).
  ///
  /// Given:
  ///   jd1, jd2          the TDB Julian date jd1 + jd2
  ///   target, centre    kernel body codes
  /// Returns:
  ///   x, y, z (AU) and vx, vy, vz (AU/day) on the ICRF axes.
  /// Notes:
  ///   1. Segments are chained from each body through its centres until they meet: the Earth
  ///      from the Sun is (Earth - Earth-Moon barycentre) + (Earth-Moon barycentre - Solar-System
  ///      barycentre) - (Sun - Solar-System barycentre).
  ///   2. state() on a kernel is kernel_state() with the kit's bodies as kernel codes: Mercury 1,
  ///      Venus 2, Earth 399, Mars to Pluto 4 to 9 (system barycentres), Moon 301, Sun 10,
  ///      Solar-System barycentre 0, Earth-Moon barycentre 3.
  ///   3. Throws celkit::Error for a file of the kit's layout, a body in no loaded kernel, a
  ///      date that no segment of a body on the way covers, centres that form a loop, and
  ///      bodies whose chains never meet.
  [[nodiscard]] std::array<double, 6> kernel_state(double jd1, double jd2, std::int32_t target,
                                                   std::int32_t centre) const;

  /// Whether the object reads kernels (rather than a file of the kit's layout).
  [[nodiscard]] bool is_kernel() const;
  /// Where the constants come from: "constants of the ephemeris file", "constants from <files>"
  /// or "built-in constants of the current public planetary ephemerides".
  [[nodiscard]] const std::string& constants_source() const;

  /// Nutations in longitude and obliquity and their rates at a Julian Ephemeris Date.
  ///
  /// Given:
  ///   jd   Julian Ephemeris Date
  /// Returns:
  ///   the two angles (radians) and their rates (radians/day), as pleph's target 14 gives them.
  /// Notes:
  ///   1. Throws celkit::Error when the file has no nutations, and for dates as state does.
  [[nodiscard]] std::array<double, 4> nutations(double jd) const;

  /// Value of a header constant.
  ///
  /// Given:
  ///   name   the constant's name, such as "AU" or "EMRAT" (up to 6 characters; trailing
  ///          blanks optional), compared case-sensitively on six blank-padded characters
  /// Returns:
  ///   the value of the first constant of that name, as findvals finds it; nothing when the
  ///   file has none or the name is longer than 6 characters.
  [[nodiscard]] std::optional<double> constant(std::string_view name) const;

  /// All header constants in file order, names without their trailing blanks: every one of
  /// up to 1000, also those beyond the 400 that the C routines hold.
  [[nodiscard]] std::vector<std::pair<std::string, double>> constants() const;

  /// TT - TDB at a Julian Ephemeris Date, from the file's block 15.
  ///
  /// Given:
  ///   jd   Julian Ephemeris Date (TDB)
  /// Returns:
  ///   TT - TDB in seconds.
  /// Notes:
  ///   1. Throws celkit::Error "... no TT-TDB (block 15) on the file" for a file without the
  ///      block, and for dates as state does.
  [[nodiscard]] double tt_minus_tdb(double jd) const;

  /// Angular velocity of the lunar mantle at a Julian Ephemeris Date, from the file's block 14.
  ///
  /// Given:
  ///   jd   Julian Ephemeris Date
  /// Returns:
  ///   the three components as stored (radians/day) and their rates (per day).
  /// Notes:
  ///   1. Throws celkit::Error "... no lunar mantle angular velocity (block 14) on the file"
  ///      for a file without the block, and for dates as state does.
  [[nodiscard]] std::array<double, 6> lunar_mantle(double jd) const;

  /// First date of the file's span (Julian Ephemeris Date).
  [[nodiscard]] double start() const;
  /// Last date of the file's span (Julian Ephemeris Date).
  [[nodiscard]] double end() const;
  /// Days covered by one data record (0 for kernels, whose records vary).
  [[nodiscard]] double days_per_record() const;
  /// The path the object was opened with.
  [[nodiscard]] const std::filesystem::path& path() const;

 private:
  struct File;
  explicit Ephemeris(std::unique_ptr<const File> file);
  std::unique_ptr<const File> file_;
};

}  // namespace celkit

#endif
