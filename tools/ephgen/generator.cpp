#include "generator.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "asteroids.h"
#include "chebyshev_fit.h"
#include "initial_state_fit.h"
#include "reference_theories.h"
#include "solar_system.h"
#include "theories.h"
#include "trajectory.h"

namespace celkit::ephgen {

namespace ew = celkit::ephem_writer;

namespace {

using Shape = std::array<std::array<std::int32_t, 2>, 13>;
using AsteroidStates = std::array<std::array<double, 6>, kAsteroids>;

// {coefficients per component, sub-intervals} of blocks 1 to 13 of a --theories file, chosen so
// that the interpolants stay within about 0.1 m of the theories (the theories' own errors are
// kilometres and more) and the angles within 1e-10 radian.
constexpr Shape kTheoriesShape = {{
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
static_assert(kTheoriesShape[2] == kTheoriesShape[10], "the Sun shares the Earth-Moon barycentre's nodes");

// The integrated file's: the same but for Mercury, whose rates near perihelion an integration
// started from the file inherits: 12 coefficients over 8 days left them off by up to 2.5e-6 m/s,
// some 2.6 km after 10 years; 14 over 4 days keep every start within 0.16 km (measured, README).
constexpr Shape kIntegratedShape = [] {
  Shape s = kTheoriesShape;
  s[0] = {14, 8};
  // The Moon: 16 coefficients over 8 days take two thirds of the evaluations of 12 over 4 (the
  // integrated file's lunar theory is costly) and stay within 1 m of it (the integrated test).
  s[9] = {16, 4};
  return s;
}();

const Shape& shape_of(Source source) { return source == Source::theories ? kTheoriesShape : kIntegratedShape; }

constexpr int kSun = 11;
constexpr int kEmb = 3;
constexpr int kMoon = 10;
constexpr int kNutations = 12;

// The record's blocks evaluated at one offset (days from the record's start).
using Values = std::array<Vec3, 2>;

// Offset (days from the record's start) of node k of sub-interval s (of nsub).
template <typename Fit>
double node_offset(const Fit& fit, int nsub, int s, int k) {
  return (s + 0.5 * (fit.node(k) + 1.0)) * (kRecordDays / nsub);
}

// The integrated bodies' series: least squares on positions and velocities at twice as many
// points as terms, the velocities weighted, so that the series' rates follow the integration's
// (what an integration started from the file inherits) far closer than an interpolant's:
// Mercury's to 2.5e-6 m/s instead of 1.2e-5 m/s, its positions to 8 cm (measured).
constexpr int kSamplesPerTerm = 2;
constexpr double kRateWeight = 30.0;

// The integrated Sun and planets at the nodes of every record in turn: one pass forward
// through the span, the integrator's dense output taken at the sorted nodes of all blocks.
class IntegratedBodies {
 public:
  IntegratedBodies(const State& at_j2000, double first, const std::vector<double>& offsets)
      : path_(at_j2000, 0.0, first - j2000), offsets_(offsets), states_(offsets.size()) {}

  // Integrates through the record that starts at jd0.
  void advance(double jd0) {
    for (std::size_t j = 0; j < offsets_.size(); ++j) {
      const State x = path_.at((jd0 - j2000) + offsets_[j]);
      for (std::size_t b = 0; b < kBodies; ++b)
        for (std::size_t c = 0; c < 3; ++c) {
          states_[j][b][0][c] = x[6 * b + c] * kAu;
          states_[j][b][1][c] = x[6 * b + 3 + c] * kAu;
        }
    }
  }

  // Body b's position (km) and velocity (km/day) at node offset u of the current record.
  const Values& at(std::size_t b, double u) const {
    const auto j = static_cast<std::size_t>(std::lower_bound(offsets_.begin(), offsets_.end(), u) - offsets_.begin());
    return states_[j][b];
  }

 private:
  Trajectory path_;
  std::vector<double> offsets_;
  std::vector<std::array<Values, kBodies>> states_;
};

class RecordFitter {
 public:
  RecordFitter(const ew::Blocks& blocks, Source source) : record_(blocks), shape_(shape_of(source)) {}

  // The node offsets of the Sun and the planets, sorted, each once.
  std::vector<double> body_offsets() {
    std::vector<double> offsets;
    for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, kSun}) {
      const auto [n, nsub] = shape_[static_cast<std::size_t>(b - 1)];
      for (int s = 0; s < nsub; ++s)
        for (int k = 0; k < rate_fit_of(n).samples(); ++k) offsets.push_back(node_offset(rate_fit_of(n), nsub, s, k));
    }
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
  }

  // Fills the record that starts at jd0 (a date ending in .5, exactly represented) from the
  // theories.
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
    fill_nutations(jd0);
    return record_;
  }

  // The offsets of the Moon's nodes in a record, in the order fit() takes them.
  std::vector<double> moon_offsets() {
    const auto [n, nsub] = shape_[kMoon - 1];
    std::vector<double> offsets;
    for (int s = 0; s < nsub; ++s)
      for (int k = 0; k < n; ++k) offsets.push_back(node_offset(fit_of(n), nsub, s, k));
    return offsets;
  }

  // Fills the record that starts at jd0 from the integration, advanced to it, and the Moon's
  // values at moon_offsets().
  const ew::Record& fill(double jd0, IntegratedBodies& bodies, std::span<const Vec3> moon) {
    bodies.advance(jd0);
    for (int b : {1, 2, 3, 4, 5, 6, 7, 8, 9, kSun})
      fit_with_rates(b, [&](double u) { return bodies.at(b == kSun ? 0 : static_cast<std::size_t>(b), u); });
    std::size_t next = 0;
    fit({kMoon}, [&](double) { return Values{moon[next++]}; });
    fill_nutations(jd0);
    return record_;
  }

 private:
  void fill_nutations(double jd0) {
    fit({kNutations}, [&](double u) {
      const auto n = nutation(jd0, u);
      return Values{Vec3{n[0], n[1], 0.0}};
    });
  }

  const ChebyshevFit& fit_of(int n) {
    auto& slot = fits_[static_cast<std::size_t>(n)];
    if (!slot) slot.emplace(n);
    return *slot;
  }

  const RateFit& rate_fit_of(int n) {
    auto& slot = rate_fits_[static_cast<std::size_t>(n)];
    if (!slot) slot.emplace(n, kSamplesPerTerm * n, kRateWeight);
    return *slot;
  }

  // Fits block b over each of its sub-intervals; state(u) gives its position and rate per
  // day at offset u.
  template <typename F>
  void fit_with_rates(int b, F&& state) {
    const auto [n, nsub] = shape_[static_cast<std::size_t>(b - 1)];
    const RateFit& series = rate_fit_of(n);
    const double half_length = 0.5 * kRecordDays / nsub;  // days per unit of x
    // values[c][k], rates[c][k]: component c at point k, rates per unit of x.
    std::array<std::array<double, 36>, 3> values{}, rates{};
    const auto m = static_cast<std::size_t>(series.samples());
    for (int s = 0; s < nsub; ++s) {
      for (std::size_t k = 0; k < m; ++k) {
        const Values& v = state(node_offset(series, nsub, s, static_cast<int>(k)));
        for (std::size_t c = 0; c < 3; ++c) {
          values[c][k] = v[0][c];
          rates[c][k] = v[1][c] * half_length;
        }
      }
      for (std::size_t c = 0; c < 3; ++c)
        series.coefficients(std::span<const double>(values[c]).first(m), std::span<const double>(rates[c]).first(m),
                            record_.coefficients(b, s + 1, static_cast<int>(c) + 1));
    }
  }

  // Interpolates one block, or two blocks of the same shape sampled together, over each of
  // their sub-intervals; value(u) gives the blocks' contents at offset u.
  template <typename F>
  void fit(std::initializer_list<int> blocks, F&& value) {
    const int first = *blocks.begin();
    const auto [n, nsub] = shape_[static_cast<std::size_t>(first - 1)];
    const ChebyshevFit& cheb = fit_of(n);
    // samples[i][c][k]: block i's component c at node k.
    std::array<std::array<std::array<double, 18>, 3>, 2> samples{};
    for (int s = 0; s < nsub; ++s) {
      for (int k = 0; k < n; ++k) {
        const Values v = value(node_offset(cheb, nsub, s, k));
        for (std::size_t i = 0; i < blocks.size(); ++i)
          for (std::size_t c = 0; c < 3; ++c) samples[i][c][static_cast<std::size_t>(k)] = v[i][c];
      }
      std::size_t i = 0;
      for (int b : blocks) {
        for (int c = 0; c < ew::components(b); ++c)
          cheb.coefficients(
              std::span<const double>(samples[i][static_cast<std::size_t>(c)]).first(static_cast<std::size_t>(n)),
              record_.coefficients(b, s + 1, c + 1));
        ++i;
      }
    }
  }

  // Block b's interpolant at offset u of the record (already fitted).
  Vec3 fitted(int b, double u) {
    const int nsub = shape_[static_cast<std::size_t>(b - 1)][1];
    const double scaled = u / kRecordDays * nsub;
    const int s = std::clamp(static_cast<int>(scaled), 0, nsub - 1);
    const double x = 2.0 * (scaled - s) - 1.0;
    Vec3 out{};
    for (int c = 0; c < 3; ++c)
      out[static_cast<std::size_t>(c)] = chebyshev_sum(record_.coefficients(b, s + 1, c + 1), x);
    return out;
  }

  ew::Record record_;
  const Shape& shape_;
  std::array<std::optional<ChebyshevFit>, 19> fits_;
  std::array<std::optional<RateFit>, 19> rate_fits_;
};

// The integrated file's Moon, ELP 2000-82B, at the nodes of every record in turn, evaluated on
// a thread of its own while the fit and the integration run on the other core: it is the
// costliest part of the file (some 73,000 evaluations for the default span).
class MoonAhead {
 public:
  MoonAhead(double first, std::int64_t records, std::vector<double> offsets)
      : offsets_(std::move(offsets)),
        values_(static_cast<std::size_t>(records) * offsets_.size()),
        worker_([this, first, records](const std::stop_token& stop) {
          const std::size_t m = offsets_.size();
          for (std::int64_t k = 0; k < records && !stop.stop_requested(); ++k) {
            const double jd0 = first + static_cast<double>(k) * kRecordDays;
            for (std::size_t j = 0; j < m; ++j)
              values_[static_cast<std::size_t>(k) * m + j] = reference_moon(jd0 + offsets_[j]);
            done_.store(k + 1, std::memory_order_release);
            done_.notify_one();
          }
        }) {}

  // The Moon at the nodes of record k, once the worker has them.
  std::span<const Vec3> record(std::int64_t k) {
    for (auto d = done_.load(std::memory_order_acquire); d <= k; d = done_.load(std::memory_order_acquire))
      done_.wait(d, std::memory_order_acquire);
    return std::span<const Vec3>(values_).subspan(static_cast<std::size_t>(k) * offsets_.size(), offsets_.size());
  }

 private:
  std::vector<double> offsets_;
  std::vector<Vec3> values_;
  std::atomic<std::int64_t> done_{0};
  std::jthread worker_;  // last, so that it is asked to stop and joined before the rest goes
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

ew::Header header(const Span& span, Source source) {
  return header(span, source, source == Source::integration ? asteroids_at_j2000() : AsteroidStates{});
}

ew::Header header(const Span& span, Source source, const AsteroidStates& asteroids) {
  ew::Header h;
  const std::string span_line =
      "Start JED= " + jd_text(span.first) + "  Final JED= " + jd_text(span.last) + "  Step= 32 days";
  if (source == Source::theories)
    h.titles = {"ephgen (celkit): Chebyshev fit to the analytic theories of ERFA",
                "Plan94 Mercury-Neptune, Epv00 Earth and Sun, Moon98, Nut80; Pluto: mean elements", span_line};
  else
    h.titles = {"ephgen (celkit): N-body integration on ICRF axes, J2000 state fitted to VSOP87",
                "Sun, Mercury-Neptune (EMB), Pluto, 3 asteroids: Newton+solar 1PN; ELP2000-82B, Nut80", span_line};
  h.first = span.first;
  h.last = span.last;
  h.step = kRecordDays;
  h.au = kAu;
  h.emrat = kEmrat;
  h.numde = 0;
  h.constants = {
      {"AU", kAu},           {"EMRAT", kEmrat}, {"GM1", kGm[1]}, {"GM2", kGm[2]},       {"GM3", kGmEarth},
      {"GMB", kGmEarthMoon}, {"GM4", kGm[4]},   {"GM5", kGm[5]}, {"GM6", kGm[6]},       {"GM7", kGm[7]},
      {"GM8", kGm[8]},       {"GM9", kGm[9]},   {"GMS", kGms},   {"START", span.first}, {"END", span.last},
  };
  if (source == Source::integration) {
    // The asteroids the model carries and the file does not: their GMs, and their heliocentric
    // states at J2000, from which the file's integration starts them.
    constexpr std::array<const char*, kAsteroids> kPrefix = {"CER", "PAL", "VES"};
    constexpr std::array<const char*, 6> kComponent = {"X", "Y", "Z", "VX", "VY", "VZ"};
    for (std::size_t k = 0; k < kAsteroids; ++k)
      h.constants.push_back({std::string("GM") + kPrefix[k], kGm[kBodies + k]});
    for (std::size_t k = 0; k < kAsteroids; ++k)
      for (std::size_t c = 0; c < 6; ++c)
        h.constants.push_back({std::string(kPrefix[k]) + kComponent[c], asteroids[k][c]});
  }
  h.blocks = ew::packed(shape_of(source));
  return h;
}

FitWindow fit_window(const Span& span) {
  const double middle = 0.5 * (span.first + span.last);
  const double half = 0.5 * std::max(span.last - span.first, kShortestFit);
  return {std::max(middle - half, kFirstUsableDate), std::min(middle + half, kLastUsableDate)};
}

void generate(const Span& span, Source source, const std::string& path, const Progress& progress) {
  const AsteroidStates asteroids = source == Source::integration ? asteroids_at_j2000() : AsteroidStates{};
  const ew::Header h = header(span, source, asteroids);
  ew::Writer writer(path, h);
  RecordFitter fitter(h.blocks, source);
  std::optional<IntegratedBodies> bodies;
  std::optional<MoonAhead> moon;
  if (source == Source::integration) {
    const FitWindow window = fit_window(span);
    const std::vector<double> dates = fit_dates(window.first, window.last, kFitStep);
    const std::vector<Targets> targets = targets_at(dates);
    // The Moon's thread starts once the fit's targets, which take the Moon too, are in.
    moon.emplace(span.first, span.records, fitter.moon_offsets());
    const FittedStart start = fit_initial_state(dates, targets, asteroids, progress.fit);
    bodies.emplace(start.at_j2000, span.first, fitter.body_offsets());
  }
  for (std::int64_t k = 0; k < span.records; ++k) {
    const double jd0 = span.first + static_cast<double>(k) * kRecordDays;
    writer.append(bodies ? fitter.fill(jd0, *bodies, moon->record(k)) : fitter.fill(jd0));
    if (progress.records) progress.records(k + 1, span.records);
  }
  writer.close();
}

}  // namespace celkit::ephgen
