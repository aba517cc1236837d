#include "generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "chebyshev_fit.h"
#include "theories.h"

namespace celkit::ephgen {

namespace ew = celkit::ephem_writer;

namespace {

// {coefficients per component, sub-intervals} of blocks 1 to 13, chosen so that the
// interpolants stay within about 0.1 m of the theories (the theories' own errors are kilometres
// and more) and the angles within 1e-10 radian.
constexpr std::array<std::array<std::int32_t, 2>, 13> kShape = {{
    {12, 4},  // Mercury: 8-day pieces for its 88-day orbit
    {12, 1},  // Venus
    {11, 4},  // Earth-Moon barycentre: the Earth's and the Moon's monthly terms do not cancel
    {11, 1},  // Mars
    {10, 1},  // Jupiter to Pluto: the Sun's barycentric wobble sets the degree, not the planet
    {10, 1},
    {10, 1},
    {10, 1},
    {10, 1},
    {12, 8},  // Moon: 4-day pieces
    {11, 4},  // Sun: the nodes of the Earth-Moon barycentre, so the Earth theory runs once
    {10, 4},  // nutations: the shortest terms have periods of some 5.6 days
    {0, 0},   // no librations
}};
static_assert(kShape[2] == kShape[10], "the Sun shares the Earth-Moon barycentre's nodes");

constexpr int kSun = 11;
constexpr int kEmb = 3;
constexpr int kMoon = 10;
constexpr int kNutations = 12;

// The Gaussian gravitational constant: the Sun's GM is its square, in AU^3/day^2.
constexpr double kGaussK = 0.01720209895;
constexpr double kGms = kGaussK * kGaussK;

// IAU 2009 system: the Sun's mass over each planet's (planetary systems with their
// satellites; Pluto's with Charon) and over the Earth's.
constexpr double kSunOverMercury = 6.0236e6;
constexpr double kSunOverVenus = 4.08523719e5;
constexpr double kSunOverEarth = 332946.0487;
constexpr double kSunOverMars = 3.09870359e6;
constexpr double kSunOverJupiter = 1.047348644e3;
constexpr double kSunOverSaturn = 3.4979018e3;
constexpr double kSunOverUranus = 2.290298e4;
constexpr double kSunOverNeptune = 1.941226e4;
constexpr double kSunOverPluto = 1.36566e8;

// The record's blocks evaluated at one offset (days from the record's start).
using Values = std::array<Vec3, 2>;

class RecordFitter {
 public:
  explicit RecordFitter(const ew::Blocks& blocks) : record_(blocks) {}

  // Fills the record that starts at jd0 (a date ending in .5, exactly represented).
  const ew::Record& fill(double jd0) {
    fit({kEmb, kSun}, [&](double u) {
      const SunAndEmb se = sun_and_emb(jd0, u);
      return Values{se.emb, se.sun};
    });
    for (int planet : {1, 2, 4, 5, 6, 7, 8, 9}) {
      fit({planet}, [&](double u) {
        // The barycentric Sun at the planet's nodes from its own interpolant, well within
        // a millimetre of the theory, instead of running the Earth theory again.
        return Values{block_value(planet, jd0, u, fitted(kSun, u))};
      });
    }
    fit({kMoon}, [&](double u) { return Values{moon_geocentric(jd0, u)}; });
    fit({kNutations}, [&](double u) {
      const auto n = nutation(jd0, u);
      return Values{Vec3{n[0], n[1], 0.0}};
    });
    return record_;
  }

 private:
  const ChebyshevFit& fit_of(int n) {
    auto& slot = fits_[static_cast<std::size_t>(n)];
    if (!slot) slot.emplace(n);
    return *slot;
  }

  // Interpolates one block, or two blocks of the same shape sampled together, over each of
  // their sub-intervals; value(u) gives the blocks' contents at offset u.
  template <typename F>
  void fit(std::initializer_list<int> blocks, F&& value) {
    const int first = *blocks.begin();
    const auto [n, nsub] = kShape[static_cast<std::size_t>(first - 1)];
    const ChebyshevFit& cheb = fit_of(n);
    const double length = kRecordDays / nsub;
    // samples[i][c][k]: block i's component c at node k.
    std::array<std::array<std::array<double, 18>, 3>, 2> samples{};
    for (int s = 0; s < nsub; ++s) {
      for (int k = 0; k < n; ++k) {
        const Values v = value((s + 0.5 * (cheb.node(k) + 1.0)) * length);
        for (std::size_t i = 0; i < blocks.size(); ++i)
          for (std::size_t c = 0; c < 3; ++c) samples[i][c][static_cast<std::size_t>(k)] = v[i][c];
      }
      std::size_t i = 0;
      for (int b : blocks) {
        for (int c = 0; c < ew::components(b); ++c)
          cheb.coefficients(std::span<const double>(samples[i][static_cast<std::size_t>(c)]).first(
                                static_cast<std::size_t>(n)),
                            record_.coefficients(b, s + 1, c + 1));
        ++i;
      }
    }
  }

  // Block b's interpolant at offset u of the record (already fitted).
  Vec3 fitted(int b, double u) {
    const int nsub = kShape[static_cast<std::size_t>(b - 1)][1];
    const double scaled = u / kRecordDays * nsub;
    const int s = std::clamp(static_cast<int>(scaled), 0, nsub - 1);
    const double x = 2.0 * (scaled - s) - 1.0;
    Vec3 out{};
    for (int c = 0; c < 3; ++c) out[static_cast<std::size_t>(c)] = chebyshev_sum(record_.coefficients(b, s + 1, c + 1), x);
    return out;
  }

  ew::Record record_;
  std::array<std::optional<ChebyshevFit>, 19> fits_;
};

std::string jd_text(double jd) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", jd);
  return text;
}

}  // namespace

Span covering(double start, double end) {
  Span span;
  span.first = std::floor(start - 0.5) + 0.5;
  const double records = std::ceil((end - span.first) / kRecordDays);
  span.records = records < 1.0 ? 1 : static_cast<std::int64_t>(records);
  span.last = span.first + static_cast<double>(span.records) * kRecordDays;
  return span;
}

ew::Header header(const Span& span) {
  ew::Header h;
  h.titles = {"ephgen (celkit): Chebyshev fit to the analytic theories of ERFA",
              "Plan94 Mercury-Neptune, Epv00 Earth and Sun, Moon98, Nut80; Pluto: mean elements",
              "Start JED= " + jd_text(span.first) + "  Final JED= " + jd_text(span.last) + "  Step= 32 days"};
  h.first = span.first;
  h.last = span.last;
  h.step = kRecordDays;
  h.au = kAu;
  h.emrat = kEmrat;
  h.numde = 0;
  const double gm_earth = kGms / kSunOverEarth;
  h.constants = {
      {"AU", kAu},
      {"EMRAT", kEmrat},
      {"GM1", kGms / kSunOverMercury},
      {"GM2", kGms / kSunOverVenus},
      {"GM3", gm_earth},
      {"GMB", gm_earth * (1.0 + kMoonOverEarth)},
      {"GM4", kGms / kSunOverMars},
      {"GM5", kGms / kSunOverJupiter},
      {"GM6", kGms / kSunOverSaturn},
      {"GM7", kGms / kSunOverUranus},
      {"GM8", kGms / kSunOverNeptune},
      {"GM9", kGms / kSunOverPluto},
      {"GMS", kGms},
      {"START", span.first},
      {"END", span.last},
  };
  h.blocks = ew::packed(kShape);
  return h;
}

void generate(const Span& span, const std::string& path,
              const std::function<void(std::int64_t, std::int64_t)>& progress) {
  const ew::Header h = header(span);
  ew::Writer writer(path, h);
  RecordFitter fitter(h.blocks);
  for (std::int64_t k = 0; k < span.records; ++k) {
    writer.append(fitter.fill(span.first + static_cast<double>(k) * kRecordDays));
    if (progress) progress(k + 1, span.records);
  }
  writer.close();
}

}  // namespace celkit::ephgen
