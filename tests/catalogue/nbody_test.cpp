// Orbits integrated through the planets of an integrated ephemeris file written by ephgen.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "celkit/bulk_conversions.h"
#include "celkit/error.h"
#include "celkit/ephemeris_file.h"
#include "celkit/orbits.h"
#include "celkit/textio.h"
#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

// States come back in au and au per day. This turns them into km, and with a division by 86400
// into km/s.
constexpr double kAuKm = 149597870.7;
// The file spans some 1600 days from kFirst; orbits start at kEpoch and run a year.
constexpr double kFirst = 2457210.5;
// kEpoch lies 590 days after kFirst, and kYearLater 955.25 days after it. Both stay well inside
// the 1600 days asked of ephgen. Moving either past that span would make the nbody runs throw, as
// the last library test shows.
constexpr double kEpoch = 2457800.5;
constexpr double kYearLater = kEpoch + 365.25;

class Nbody : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<celkit_test::TempDir>();
    // ephgen writes eph.bin by a relative name, so it must run in the temporary folder from which
    // the file is opened next. A non-zero status ends the setup before the open, with the
    // program's own error text in the failure.
    const auto run = celkit::test::run_program(
        EPHGEN_PROGRAM, "", folder_->path(),
        {"--start", std::to_string(kFirst), "--end", std::to_string(kFirst + 1600.0), "--output", "eph.bin"});
    ASSERT_EQ(run.status, 0) << run.err;
    eph_ = std::make_unique<celkit::Ephemeris>(folder_->path() + "/eph.bin");
  }
  static void TearDownTestSuite() {
    // The ephemeris goes before the folder that holds the file it was opened from.
    eph_.reset();
    folder_.reset();
  }
  static std::unique_ptr<celkit_test::TempDir> folder_;
  static std::unique_ptr<celkit::Ephemeris> eph_;
};
std::unique_ptr<celkit_test::TempDir> Nbody::folder_;
std::unique_ptr<celkit::Ephemeris> Nbody::eph_;

// Takes the first three of a state's six numbers. Given data() of a set of several bodies, it
// compares only the first one.
double distance_km(const double* a, const double* b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) * kAuKm;
}

celkit::Orbits main_belt() {
  celkit::Orbits o;
  // The six numbers are a in au, e, then inclination, argument of perihelion, node and mean
  // anomaly in radians. Here 0.1848 is 10.588 degrees and 2.8394 is 162.69 degrees, the same orbit
  // that the icbuild test gives in degrees.
  o.add_mean_anomaly("(1) Ceres", kEpoch, std::array<double, 6>{2.7676569, 0.0775571, 0.1848, 1.2868, 1.4012, 2.8394});
  return o;
}

TEST_F(Nbody, TheMainBeltFeelsThePlanetsAndNothingElse) {
  const auto orbits = main_belt();
  celkit::StateOptions options;
  // Default options mean nbody propagation, so only the second call needs to set it.
  const auto nbody = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  options.propagation = celkit::Propagation::two_body;
  const auto kepler = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  const double perturbed = distance_km(nbody.data(), kepler.data());
  // The bounds are wide on purpose: below 1000 km the planets would hardly be felt, and above a
  // million km the integration would have gone astray.
  EXPECT_GT(perturbed, 1000.0);
  EXPECT_LT(perturbed, 1e6);
  // Without the planets' masses and the relativistic term, only Keplerian motion is left.
  options.propagation = celkit::Propagation::nbody;
  // Starts at 1, since entry 0 must keep its pull: the Keplerian motion expected below still needs
  // a central mass.
  for (std::size_t b = 1; b < 10; ++b) options.model.gm_scale[b] = 0.0;
  options.model.relativity = false;
  const auto alone = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  EXPECT_LT(distance_km(alone.data(), kepler.data()), 1e-3) << "perturbed by " << perturbed << " km";
  std::printf("main belt, one year: nbody - two-body %.1f km; without planets or relativity %.2e km\n", perturbed,
              distance_km(alone.data(), kepler.data()));
}

TEST_F(Nbody, ComesBackWhereItStartedAfterAYear) {
  // The orbit is carried a year forward, its end state is made into a new orbit with that date as
  // epoch, and this is carried back. An error in either direction of integration shows as a gap at
  // the start.
  const auto orbits = main_belt();
  celkit::StateOptions options;
  auto there = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  std::array<double, 6> el;
  celkit::elements_from_states(there, el, *eph_->constant("GMS"));
  // The conversion reduces M with a ten-digit 2 pi; M again from the eccentric anomaly.
  const double* r = there.data();
  const double rr = std::hypot(r[0], r[1], r[2]), rv = r[0] * r[3] + r[1] * r[4] + r[2] * r[5];
  // From r.v = sqrt(k^2 a) e sin E and r = a (1 - e cos E). At perihelion r.v is 0 and r is a (1 -
  // e), so e_sin is 0, e_cos is e, and both E and M come out 0.
  const double e_sin = rv / std::sqrt(celkit::k2 * el[0]), e_cos = 1.0 - rr / el[0];
  // Kepler's equation, M = E - e sin E. atan2 finds E in the right quadrant without dividing by e.
  el[5] = std::atan2(e_sin, e_cos) - e_sin;
  celkit::Orbits later;
  later.add_mean_anomaly("x", kYearLater, el);
  ASSERT_EQ(*eph_->constant("GMS"), celkit::k2);  // the mean anomaly's mean motion is that of k^2
  const auto back = celkit::orbit_states(later, kEpoch, eph_.get(), options);
  // At the orbit's own epoch no time has passed, so this is just the elements turned into a state.
  const auto start = celkit::two_body_states(orbits, kEpoch);
  EXPECT_LT(distance_km(back.data(), start.data()), 1e-3);
  std::printf("there and back, one year each way: %.2e km\n", distance_km(back.data(), start.data()));
}

// Venus, not the Earth-Moon barycentre: the file's barycentre also feels the Sun's pull on the
// Earth-Moon pair (ephgen's model), which a small body's model rightly leaves out (113 km in a
// year); Venus feels nothing a small body does not but the asteroids' pull (37 m after 100 days).
TEST_F(Nbody, VenusFollowsTheFile) {
  // The file's own state, given on its equatorial axes, with that body's pull left out.
  const auto venus = eph_->state(kEpoch, celkit::Body::venus, celkit::Body::sun);
  std::array<double, 6> el;
  celkit::elements_from_states(venus, el, *eph_->constant("GMS"));
  celkit::Orbits orbits;
  // The elements were made from an equatorial state, so the set has to say so. Read on other axes,
  // the same angles would describe a differently tilted orbit.
  orbits.axes = celkit::Axes::equatorial;
  orbits.add_mean_anomaly("venus", kEpoch, el);
  celkit::StateOptions options;
  options.axes = celkit::Axes::equatorial;
  // Index 2 is Venus. The test orbit starts at the planet's own position, where its pull on itself
  // would be at almost zero distance and swamp everything else.
  options.model.left_out[2] = true;
  for (const double date : {kEpoch + 100.0, kYearLater}) {
    const auto got = celkit::orbit_states(orbits, date, eph_.get(), options);
    const auto want = eph_->state(date, celkit::Body::venus, celkit::Body::sun);
    EXPECT_LT(distance_km(got.data(), want.data()), 1.0) << date;
    std::printf("Venus after %.0f days: %.2e km from the file\n", date - kEpoch, distance_km(got.data(), want.data()));
    // The velocity is checked as well, to a millimetre per second, because a small position error
    // alone could hide a wrong speed.
    EXPECT_LT(std::hypot(got[3] - want[3], got[4] - want[4], got[5] - want[5]) * kAuKm / 86400, 1e-6);  // km/s
  }
}

TEST_F(Nbody, ThreadsAndCentresChangeNothingButWhatTheySay) {
  celkit::Orbits orbits;
  // Epochs fall on three dates, ten days apart, so orbits with different starting times share one
  // call. The shapes run from a = 2.0 to 3.98 and e = 0 to 0.29, circles included, and some angles
  // go past a full turn.
  for (int k = 0; k < 100; ++k)
    orbits.add_mean_anomaly(
        std::to_string(k), kEpoch + (k % 3) * 10.0,
        std::array<double, 6>{2.0 + 0.02 * k, 0.01 * (k % 30), 0.01 * k, 0.1 * k, 0.2 * k, 0.3 * k});
  celkit::StateOptions options;
  options.model.threads = 1;
  const auto one = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  options.model.threads = 2;
  const auto two = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  // Exact equality: how the orbits are shared out among threads must not change even the last bit.
  EXPECT_EQ(one, two);
  options.centre = celkit::Body::barycentre;
  options.axes = celkit::Axes::equatorial;
  const auto bary = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  options.centre = celkit::Body::sun;
  auto helio = celkit::orbit_states(orbits, kYearLater, eph_.get(), options);
  const auto sun = eph_->state(kYearLater, celkit::Body::sun, celkit::Body::barycentre);
  // States lie six numbers to a body, so k % 6 picks the matching component of the Sun's single
  // state. The comparison is exact, so the library must move the centre by this same one addition.
  for (std::size_t k = 0; k < helio.size(); ++k) EXPECT_EQ(bary[k], helio[k] + sun[k % 6]);
  celkit::turn_axes(helio, celkit::Axes::equatorial, celkit::Axes::ecliptic, kYearLater);
  // The first run used the default options, so this also fixes those defaults as heliocentric and
  // ecliptic.
  for (std::size_t k = 0; k < helio.size(); ++k) EXPECT_EQ(one[k], helio[k]);
}

TEST_F(Nbody, DatesOutsideTheFileAreErrors) {
  auto orbits = main_belt();
  const celkit::StateOptions options;
  // Messages end with the file's path. Only their beginning and this ending are compared; the span
  // printed between them is left open.
  const std::string file = " (" + folder_->path() + "/eph.bin)";
  const struct {
    double date;
    double epoch;
    std::string message;
  } cases[] = {
      {2469807.5, kEpoch, "nbody: the date 2469807.50 lies outside the ephemeris file's span "},
      {kYearLater, 2451545.0, "nbody: orbit (1) Ceres: epoch 2451545.00 lies outside the ephemeris file's span "},
  };
  for (const auto& c : cases) {
    // Each case sets the epoch anew, so that the first fails on the date alone and the second on
    // the epoch alone.
    orbits.epochs[0] = c.epoch;
    try {
      (void)celkit::orbit_states(orbits, c.date, eph_.get(), options);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const celkit::Error& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.substr(0, c.message.size()), c.message);
      EXPECT_EQ(what.substr(what.size() - file.size()), file);
    }
  }
  EXPECT_THROW((void)celkit::orbit_states(orbits, kEpoch, nullptr, options), celkit::Error);  // nbody needs a file
}

// icbuild's orbit options: the same numbers as the library's, written as icbuild writes.
std::string written(const celkit::InitialConditions& ic, const char* format) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  celkit::write_initial_conditions(ic, celkit::text::Format(format), out);
  // open_memstream settles data and size only on a flush or close, so the stream is closed before
  // they are read. The buffer is then the caller's to free.
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

TEST_F(Nbody, IcbuildTakesAnOrbitFile) {
  // Neither the arguments nor the input name an ephemeris, so the file is put where icbuild runs,
  // under the name QOREPH.
  std::filesystem::copy_file(folder_->path() + "/eph.bin", folder_->path() + "/QOREPH",
                             std::filesystem::copy_options::overwrite_existing);
  // Ceres has a gm and so joins the large bodies. Pallas leaves its gm blank and counts as
  // massless.
  const std::string csv =
      folder_->write("orbits.csv",
                     "name,epoch,a,e,i,peri,node,M,gm\n"
                     "Ceres,2457800.5,2.7676569,0.0775571,10.5879,73.73161,80.28462,162.68631,1.4e-13\n"
                     "Pallas,2457800.5,2.7730,0.2300,34.84,310.2,172.9,150.0,\n");
  const std::string input = "2458000.5\n12\nT\n(3(1x,e25.16))\n1\n2.5 0.1 5 10 20 30\n";
  const auto plain = celkit::test::run_program(ICBUILD_PROGRAM, input, folder_->path());
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Options that change nothing give icbuild's output as it was.
  const auto same = celkit::test::run_program(ICBUILD_PROGRAM, input, folder_->path(), {"--axes", "legacy"});
  EXPECT_EQ(same.out, plain.out);
  EXPECT_EQ(same.status, 0);

  const auto run = celkit::test::run_program(ICBUILD_PROGRAM, input, folder_->path(),
                                             {"--orbits", csv, "--propagation", "two-body", "--axes", "ecliptic"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto orbits = celkit::read_orbits(csv);
  celkit::StateOptions options;
  options.propagation = celkit::Propagation::two_body;
  options.axes = celkit::Axes::ecliptic;
  // The expected output is built by the library from the same file and options, then the input's
  // own body is spliced in.
  auto want = celkit::initial_conditions(*eph_, 2458000.5, celkit::Body::barycentre, true, orbits, options);
  // The input's body comes before the file's massless ones.
  auto input_body =
      celkit::initial_conditions(*eph_, 2458000.5, celkit::Body::barycentre, true,
                                 std::vector<double>{2.5, 0.1, 5 * 0.017453292519943278, 10 * 0.017453292519943278,
                                                     20 * 0.017453292519943278, 30 * 0.017453292519943278});
  // The input's body is computed on legacy axes, while the run asked for ecliptic ones.
  celkit::turn_axes(input_body.states, celkit::Axes::legacy, celkit::Axes::ecliptic, 2458000.5);
  // Ceres is the eleventh large body, so the input's body goes in at index 11 and its state at 11
  // * 6 = 66. Pallas moves up behind it. Names, masses and states must shift together.
  want.names.insert(want.names.begin() + 11, "1");
  want.gm.insert(want.gm.begin() + 11, 0.0);
  want.states.insert(want.states.begin() + 66, input_body.states.end() - 6, input_body.states.end());
  EXPECT_EQ(run.out, written(want, "(3(1x,e25.16))"));
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1, 4), " 11\n");  // Ceres among the large bodies

  // A bad option value gives status 2 and a hint at the help; an orbit file that cannot be opened
  // gives status 1 and leaves standard output empty.
  const auto bad = celkit::test::run_program(ICBUILD_PROGRAM, input, folder_->path(), {"--axes", "galactic"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "icbuild: --axes takes legacy, ecliptic or equatorial, not galactic (try 'icbuild --help')\n");
  const auto missing = celkit::test::run_program(ICBUILD_PROGRAM, input, folder_->path(), {"--orbits", "none.txt"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "icbuild: orbit file none.txt: cannot open: No such file or directory\n");
  EXPECT_EQ(missing.out, "");
}

}  // namespace
