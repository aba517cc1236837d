// The files of initial conditions for other programs: each layout's exact text, read back by a
// reader written here from the layout the README documents, and icbuild's --format.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "celkit/error.h"
#include "celkit/ephemeris_file.h"
#include "celkit/initial_conditions.h"
#include "celkit/initial_conditions_files.h"
#include "ephem/ephem_test_support.h"
#include "support/run_program.h"
#include "support/temp_files.h"

namespace {

using celkit::Body;
using celkit::InitialConditions;

// What a writer writes into memory. The stream is closed and freed however the writing ends,
// a writer that throws included.
template <class Write>
std::string in_memory(Write&& write) {
  // Owns the stream and its buffer together, so that the destructor cleans up if write throws. The
  // members' addresses are handed to open_memstream, so the object must stay where it is; that is
  // why copying is deleted.
  struct Memory {
    char* data = nullptr;
    std::size_t size = 0;
    // Must be declared after data and size: members are initialised in order, and open_memstream
    // stores through both pointers, so later initialisers would overwrite what it set.
    std::FILE* file = open_memstream(&data, &size);
    Memory() = default;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    ~Memory() {
      // The file is still open here only when write threw. It is closed before the buffer is
      // freed, since closing flushes into that buffer and may move it.
      if (file != nullptr) std::fclose(file);
      std::free(data);
    }
  } memory;
  write(memory.file);
  // data and size are only sure to be up to date after a flush or close, so the stream is closed
  // before they are read.
  std::fclose(memory.file);
  // Keeps the destructor from closing the stream a second time.
  memory.file = nullptr;
  // Built from the length and not up to a terminating zero, so binary output such as npz with zero
  // bytes in it comes through whole.
  return {memory.data, memory.size};
}

// Gives the file's bytes unchanged, or an empty string if the file can't be opened.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two large bodies and one small one, with numbers whose shortest text is known by hand.
InitialConditions small_set() {
  InitialConditions ic;
  ic.names = {"sun", "mercury", "1"};
  ic.gm = {0.25, 1e-05, 0.0};
  // Six values per body in the order of names, position before velocity: body k starts at index 6
  // * k.
  ic.states = {0.0,
               0.0,
               0.0,
               0.0,
               0.0,
               0.0,  // the Sun, the centre
               0.1,
               -0.30000000000000004,
               1e+300,
               0.5,
               -0.0,
               123456.789,  // 17 digits, -0, big
               2.0,
               3.0,
               -4.0,
               5e-324,
               1.7976931348623157e+308,
               0.0625};  // subnormal, largest
  // The first two entries are the large bodies; the rest, here just "1", are small ones. The
  // writers with two files split the set at this count.
  ic.large_bodies = 2;
  ic.k_gauss = 0.5;
  ic.jed = 2459000.5;
  ic.centre = Body::sun;
  return ic;
}

TEST(InitialConditionsFiles, CsvLayoutLineByLine) {
  const std::string csv = in_memory([](std::FILE* f) { write_initial_conditions_csv(small_set(), f); });
  EXPECT_EQ(csv,
            "# celkit initial conditions\n"
            "# date: JD 2459000.5 TDB\n"
            "# centre: 11 sun\n"
            "# axes: ecliptic and mean equinox of the date\n"
            "# units: AU, AU/day, gm in AU^3/day^2\n"
            "# k_gauss: 0.5\n"
            "# large_bodies: 2\n"
            "name,gm,x,y,z,vx,vy,vz\n"
            "sun,0.25,0,0,0,0,0,0\n"
            "mercury,1e-05,0.1,-0.30000000000000004,1e+300,0.5,-0,123456.789\n"
            "1,0,2,3,-4,5e-324,1.7976931348623157e+308,0.0625\n");

  // A NaN date and a centre of 0 stand for "not known"; the CSV says so in words instead of
  // failing, unlike the big and small files below.
  InitialConditions unknown = small_set();
  unknown.jed = std::nan("");
  unknown.centre = Body{0};
  const std::string head = in_memory([&](std::FILE* f) { write_initial_conditions_csv(unknown, f); });
  EXPECT_NE(head.find("# date: unknown\n# centre: unknown\n"), std::string::npos) << head;

  // A comma inside a name would shift every later column of its row, so the writer has to throw.
  InitialConditions comma = small_set();
  comma.names[2] = "Ceres, 1";
  EXPECT_THROW(in_memory([&](std::FILE* f) { write_initial_conditions_csv(comma, f); }), celkit::Error);
}

// Digits of a number's mantissa, leading zeros not counted.
int significant_digits(const std::string& number) {
  // Drops the exponent, whose digits don't count. With no 'e', find gives npos and substr keeps
  // the whole text.
  const std::string mantissa = number.substr(0, number.find('e'));
  const auto first = mantissa.find_first_of("123456789");
  // Zero has no nonzero digit and counts as one digit.
  if (first == std::string::npos) return 1;
  int digits = 0;
  // The comparison adds 1 for a digit and 0 for the decimal point: "-0.30000000000000004" starts
  // counting at the 3 and gives 17, "1e-05" gives 1.
  for (std::size_t k = first; k < mantissa.size(); ++k) digits += mantissa[k] >= '0' && mantissa[k] <= '9';
  return digits;
}

// Random doubles of every exponent, written as CSV and read back with strtod: the same bits.
TEST(InitialConditionsFiles, CsvNumbersReadBackBitForBit) {
  // The seed is fixed and the engine's sequence is set by the C++ standard, so a failure can be
  // repeated.
  std::mt19937_64 random(20261217);
  InitialConditions ic = small_set();
  ic.names.clear();
  ic.gm.clear();
  ic.states.clear();
  for (int k = 0; k < 2000; ++k) {
    ic.names.push_back(std::to_string(k));
    // Seven draws per body: the first is its gm, the other six its state.
    for (int j = 0; j < 7; ++j) {
      double x;
      // Random bits taken as a double spread over the exponents evenly, subnormals and both signs
      // included, where a uniform distribution would hardly reach small magnitudes. Infinities and
      // NaN are drawn again.
      do x = std::bit_cast<double>(random());
      while (!std::isfinite(x));
      (j == 0 ? ic.gm : ic.states).push_back(x);
    }
  }
  ic.large_bodies = ic.names.size();
  std::istringstream csv(in_memory([&](std::FILE* f) { write_initial_conditions_csv(ic, f); }));
  std::string line;
  // Skips the comment lines and stops with the column header in line, which the next check needs.
  while (std::getline(csv, line) && line.starts_with("#")) {
  }
  ASSERT_EQ(line, "name,gm,x,y,z,vx,vy,vz");
  for (std::size_t k = 0; k < ic.names.size(); ++k) {
    ASSERT_TRUE(std::getline(csv, line));
    std::istringstream fields(line);
    std::string field;
    std::getline(fields, field, ',');
    EXPECT_EQ(field, ic.names[k]);
    for (int j = 0; j < 7; ++j) {
      ASSERT_TRUE(std::getline(fields, field, ','));
      // 17 significant digits are enough to tell any two doubles apart, so a longer field is not
      // the shortest text.
      EXPECT_LE(significant_digits(field), 17) << field;
      const double back = std::strtod(field.c_str(), nullptr);
      // Column j = 0 is gm, so the state columns are shifted by one: for body k = 2, j = 4 is the
      // x velocity at index 6 * 2 + 4 - 1 = 15.
      const double want = j == 0 ? ic.gm[k] : ic.states[6 * k + static_cast<std::size_t>(j) - 1];
      // Compares bits because == would take -0 and 0 as equal.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(want)) << field;
    }
  }
  EXPECT_FALSE(std::getline(csv, line)) << "one line per body";
}

// A reader of pl.in and tp.in as the README lays them out: npl, then per body "id mass", three
// position values, three velocity values; ntp, then per particle "id" and the six values.
struct Body6 {
  int id;
  double mass;
  double s[6];
};

// Reads fields separated by any white space, so it checks order and values but not line breaks;
// the exact text is checked in the tests. with_mass is true for pl.in and false for tp.in, whose
// particles then get mass 0.
std::vector<Body6> read_pl_tp(const std::string& text, bool with_mass) {
  std::istringstream in(text);
  int n = -1;
  in >> n;
  // On empty text n stays -1; the clamp keeps that from turning into a huge unsigned size.
  std::vector<Body6> bodies(static_cast<std::size_t>(std::max(n, 0)));
  for (auto& b : bodies) {
    std::string mass = "0";
    in >> b.id;
    if (with_mass) in >> mass;
    b.mass = std::strtod(mass.c_str(), nullptr);
    for (double& v : b.s) {
      std::string field;
      in >> field;
      v = std::strtod(field.c_str(), nullptr);
    }
  }
  // Anything left over means the count at the top is too small or a body has too many fields.
  std::string rest;
  EXPECT_FALSE(in >> rest) << "more after the last body: " << rest;
  return bodies;
}

TEST(InitialConditionsFiles, PlTpInTheGaussianConstantsUnits) {
  const InitialConditions ic = small_set();
  std::string pl, tp;
  pl = in_memory([&](std::FILE* p) {
    // The writer needs both streams open at once, so one in_memory runs inside the other: the
    // inner call fills tp, the outer one returns pl.
    tp = in_memory([&](std::FILE* t) { write_initial_conditions_pl_tp(ic, celkit::PlTpUnits::k2, p, t); });
  });
  EXPECT_EQ(pl,
            " 2\n"
            " 1 0.25\n 0 0 0\n 0 0 0\n"
            " 2 1e-05\n 0.1 -0.30000000000000004 1e+300\n 0.5 -0 123456.789\n");
  // Particle ids carry on from the large bodies: after 1 and 2 the first particle is 3, not 1.
  EXPECT_EQ(tp, " 1\n 3\n 2 3 -4\n 5e-324 1.7976931348623157e+308 0.0625\n");
  const auto massive = read_pl_tp(pl, true);
  const auto particles = read_pl_tp(tp, false);
  ASSERT_EQ(massive.size(), 2u);
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(massive[1].mass, 1e-05);
  EXPECT_EQ(particles[0].id, 3);
  for (int j = 0; j < 6; ++j) {
    // Index 6 is where the second large body starts and 12 where the particle does.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(massive[1].s[j]), std::bit_cast<std::uint64_t>(ic.states[6 + j]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(particles[0].s[j]), std::bit_cast<std::uint64_t>(ic.states[12 + j]));
  }
}

TEST(InitialConditionsFiles, PlTpWithGEqualToOne) {
  // The Sun's GM k^2 and a circular orbit of 1 AU: speed k AU/day, that is 1 in G = 1 units
  // (time unit 1/k days), where the orbit's period is 2 pi.
  const double k = 0.01720209895;
  InitialConditions ic;
  ic.names = {"sun", "earth", "1"};
  ic.gm = {k * k, 3e-6 * k * k, 0.0};
  // The Sun at rest at the origin, the earth at x = 1 moving along y, and the particle at y = 2
  // moving along negative x.
  ic.states = {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, k, 0, 0, 2, 0, -k / std::sqrt(2.0), 0, 0};
  ic.large_bodies = 2;
  ic.k_gauss = k;
  std::string pl, tp;
  pl = in_memory([&](std::FILE* p) {
    tp = in_memory([&](std::FILE* t) { write_initial_conditions_pl_tp(ic, celkit::PlTpUnits::g1, p, t); });
  });
  const auto massive = read_pl_tp(pl, true);
  const auto particles = read_pl_tp(tp, false);
  ASSERT_EQ(massive.size(), 2u);
  ASSERT_EQ(particles.size(), 1u);
  EXPECT_EQ(massive[0].mass, 1.0) << "the Sun's mass is the unit";
  // Masses come out as ratios to the Sun's gm, here 3e-6 k^2 / k^2. The tolerance is about two
  // units in the last place at this size.
  EXPECT_NEAR(massive[1].mass, 3e-6, 1e-21);
  EXPECT_NEAR(massive[1].s[4], 1.0, 1e-15) << "circular speed at 1 AU is 1 when G M = 1";
  EXPECT_EQ(massive[1].s[0], 1.0) << "lengths stay in AU";
  // A particle at 2 AU moving at k/sqrt(2) AU/day is on a circle of radius 2: in G = 1 units
  // its speed squared is GM/r = 1/2.
  const double v = particles[0].s[3];
  // s[3] is the x velocity, -1/sqrt(2), and s[1] the distance 2, so both sides are 1/2.
  EXPECT_NEAR(v * v, 1.0 / particles[0].s[1], 1e-15);

  // With a central gm of zero there is no unit of mass to scale by, so the writer must throw.
  InitialConditions massless = ic;
  massless.gm[0] = 0.0;
  EXPECT_THROW(in_memory([&](std::FILE* p) { write_initial_conditions_pl_tp(massless, celkit::PlTpUnits::g1, p, p); }),
               celkit::Error);
}

TEST(InitialConditionsFiles, BigSmallLayoutLineByLine) {
  InitialConditions ic = small_set();
  // Barycentric conditions: the files are heliocentric, the Sun's state taken off.
  for (int j = 0; j < 6; ++j) ic.states[j] = 0.5;
  // Chosen so that taking off the Sun's 0.5 leaves exactly 0.125.
  ic.states[6] = 0.625;
  ic.centre = Body::barycentre;
  std::string big, small;
  big = in_memory(
      [&](std::FILE* b) { small = in_memory([&](std::FILE* s) { write_initial_conditions_big_small(ic, b, s); }); });
  const char* rule = ")---------------------------------------------------------------------\n";
  // The Sun is the origin and gets no entry of its own. Mercury's mass is its gm over the Sun's,
  // 1e-05 / 0.25 = 4e-05, and its y is -0.30000000000000004 - 0.5 = -0.8. Subtracting 0.5 from
  // 1e+300 changes nothing.
  EXPECT_EQ(big, std::string(")O+_06 Big-body initial data  (WARNING: Do not delete this line!!)\n"
                             ") Lines beginning with `)' are ignored.\n") +
                     rule + " style (Cartesian, Asteroidal, Cometary) = Cartesian\n epoch (in days) = 2459000.5\n" +
                     rule + " mercury  m=4e-05\n 0.125 -0.8 1e+300\n 0 -0.5 123456.289\n 0 0 0\n");
  // The small file has neither an epoch line nor masses. The particle's x velocity 5e-324 - 0.5
  // rounds to -0.5.
  EXPECT_EQ(small, std::string(")O+_06 Small-body initial data  (WARNING: Do not delete this line!!)\n"
                               ") Lines beginning with `)' are ignored.\n") +
                       rule + " style (Cartesian, Asteroidal, Cometary) = Cartesian\n" + rule +
                       " 1\n 1.5 2.5 -4.5\n -0.5 1.7976931348623157e+308 -0.4375\n 0 0 0\n");

  // The big file states its epoch as a number, so a NaN date is refused here.
  InitialConditions undated = small_set();
  undated.jed = std::nan("");
  EXPECT_THROW(in_memory([&](std::FILE* f) { write_initial_conditions_big_small(undated, f, f); }), celkit::Error);
  // Here a blank in a name is refused, as a comma is in the CSV.
  InitialConditions blank = small_set();
  blank.names[2] = "1 Ceres";
  EXPECT_THROW(in_memory([&](std::FILE* f) { write_initial_conditions_big_small(blank, f, f); }), celkit::Error);
}

TEST(InitialConditionsFiles, NamedLayoutsToPaths) {
  const celkit_test::TempDir dir;
  const InitialConditions ic = small_set();
  const std::filesystem::path base = dir.path();
  write_initial_conditions_file(ic, "csv", base / "ic.csv");
  EXPECT_EQ(read_file(base / "ic.csv"), in_memory([&](std::FILE* f) { write_initial_conditions_csv(ic, f); }));
  write_initial_conditions_file(ic, "npz", base / "ic.npz");
  // Two separate writes must give the same bytes, so the archive may hold nothing that changes
  // from one write to the next.
  EXPECT_EQ(read_file(base / "ic.npz"), in_memory([&](std::FILE* f) { write_initial_conditions_npz(ic, f); }));
  // An npz file is a zip archive, and these four bytes open a zip entry.
  EXPECT_EQ(read_file(base / "ic.npz").substr(0, 4), "PK\x03\x04");
  // For the layouts of two files the path is a directory, and missing levels are created: neither
  // run nor run/a exists yet.
  write_initial_conditions_file(ic, "pl_tp", base / "run" / "a");
  EXPECT_TRUE(std::filesystem::exists(base / "run" / "a" / "pl.in"));
  EXPECT_TRUE(std::filesystem::exists(base / "run" / "a" / "tp.in"));
  write_initial_conditions_file(ic, "big_small", base / "b");
  EXPECT_NE(read_file(base / "b" / "big.in").find(" mercury  m=4e-05\n"), std::string::npos);
  EXPECT_NE(read_file(base / "b" / "small.in").find("Small-body"), std::string::npos);

  // Caught by hand because the message is checked too, not just the type; ADD_FAILURE is reached
  // only if nothing was thrown.
  try {
    write_initial_conditions_file(ic, "xyz", base / "x");
    ADD_FAILURE() << "an unknown layout was taken";
  } catch (const celkit::Error& e) {
    EXPECT_STREQ(e.what(), "unknown layout 'xyz': csv, npz, pl_tp, pl_tp_g1 or big_small");
  }
  // For a single file the missing parent directories are not created, and the failed open is
  // reported as an error.
  EXPECT_THROW(write_initial_conditions_file(ic, "csv", base / "no-such" / "deeper" / "ic.csv"), celkit::Error);
}

// icbuild --format writes what the library writes for the same conditions; without --format it
// writes its text as before (the other icbuild tests).
TEST(InitialConditionsFiles, IcbuildWritesEachLayout) {
  const celkit_test::TempDir dir;
  // The ephemeris goes into the directory given to each run below, and the library opens the same
  // file, so both results rest on the same data.
  ephem_test::write_ephemeris(ephem_test::standard_header(), dir.path() + "/QOREPH");
  const celkit::Ephemeris ephemeris(dir.path() + "/QOREPH");
  const std::string input = "2451551.5\n12\nT\n(3(1x,e25.16))\n1\n2.7675 0.0785 10.58 73.98 80.49 6.07\n";
  std::vector<double> elements{2.7675, 0.0785, 10.58, 73.98, 80.49, 6.07};
  // The angles, elements 2 to 5, go from degrees to radians; the first two stay as they are. The
  // outputs are compared byte for byte, so the last digits of this factor matter.
  for (std::size_t k = 2; k < 6; ++k) elements[k] *= 0.017453292519943278;
  const InitialConditions ic = initial_conditions(ephemeris, 2451551.5, Body::barycentre, true, elements);

  // Without --output the layout goes to standard output.
  const auto csv = celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path(), {"--format", "csv"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out, in_memory([&](std::FILE* f) { write_initial_conditions_csv(ic, f); }));
  EXPECT_NE(csv.out.find("# date: JD 2451551.5 TDB\n# centre: 12 barycentre\n"), std::string::npos) << csv.out;

  // Also covers the spelling with an equals sign.
  const auto npz = celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path(), {"--format=npz"});
  EXPECT_EQ(npz.status, 0) << npz.err;
  EXPECT_EQ(npz.out, in_memory([&](std::FILE* f) { write_initial_conditions_npz(ic, f); }));

  for (const char* layout : {"pl_tp", "pl_tp_g1", "big_small"}) {
    const auto run =
        celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path(), {"--format", layout, "--output", "out"});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --output the files go to the directory named and standard output stays empty.
    EXPECT_EQ(run.out, "");
    const std::filesystem::path want = std::filesystem::path(dir.path()) / "want";
    write_initial_conditions_file(ic, layout, want);
    for (const auto& entry : std::filesystem::directory_iterator(want))
      EXPECT_EQ(read_file(std::filesystem::path(dir.path()) / "out" / entry.path().filename()), read_file(entry.path()))
          << layout << " " << entry.path().filename();
    // Both directories are cleared before the next layout. Otherwise pl.in left in want would be
    // looked at again for big_small, which writes other names.
    std::filesystem::remove_all(want);
    std::filesystem::remove_all(std::filesystem::path(dir.path()) / "out");
  }

  const auto unwritable =
      celkit::test::run_program(ICBUILD_PROGRAM, input, dir.path(), {"--format", "csv", "--output", "no/such/ic.csv"});
  EXPECT_EQ(unwritable.status, 1);
  // The message gives the path as it was typed, followed by the system's text for the error.
  EXPECT_EQ(unwritable.err, "icbuild: no/such/ic.csv: No such file or directory\n");
}

}  // namespace
