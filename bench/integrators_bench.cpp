// The five integrators on a ten-body gravitational problem (N = 30): the Sun and nine planets on
// roughly their own orbits, all bodies attracting each other, integrated over one year with a
// step of one day. Counters: integration steps per second, callback evaluations per step, and
// allocations made during the calls (global operator new counted).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <new>

#include "celkit/integrators.h"

namespace {

long g_allocations = 0;
long g_evaluations = 0;

constexpr int kBodies = 10;
constexpr double kK2 = 0.01720209895 * 0.01720209895;  // the Sun's parameter, AU^3/day^2
// Gravitational parameters in units of the Sun's, semi-major axes (AU) and inclinations (rad).
constexpr std::array<double, kBodies> kMass = {1.0,     1.66e-7, 2.45e-6, 3.04e-6, 3.23e-7,
                                               9.55e-4, 2.86e-4, 4.37e-5, 5.15e-5, 6.6e-9};
constexpr std::array<double, kBodies> kAxis = {0.0, 0.387, 0.723, 1.0, 1.524, 5.203, 9.537, 19.19, 30.07, 39.48};
constexpr std::array<double, kBodies> kIncl = {0.0, 0.122, 0.059, 0.0, 0.032, 0.023, 0.043, 0.013, 0.031, 0.299};

void gravity(const double&, const double* y, const double*, double* a) {
  ++g_evaluations;
  for (int i = 0; i < 3 * kBodies; ++i) a[i] = 0.0;
  for (int i = 0; i < kBodies; ++i) {
    for (int j = i + 1; j < kBodies; ++j) {
      const double dx = y[3 * j] - y[3 * i], dy = y[3 * j + 1] - y[3 * i + 1], dz = y[3 * j + 2] - y[3 * i + 2];
      const double r2 = dx * dx + dy * dy + dz * dz;
      const double s = kK2 / (r2 * std::sqrt(r2));
      const double si = s * kMass[j], sj = s * kMass[i];
      a[3 * i] += si * dx, a[3 * i + 1] += si * dy, a[3 * i + 2] += si * dz;
      a[3 * j] -= sj * dx, a[3 * j + 1] -= sj * dy, a[3 * j + 2] -= sj * dz;
    }
  }
}

// Circular orbits about the Sun, each starting at its own longitude.
void initial_state(double* y, double* yp) {
  for (int b = 0; b < kBodies; ++b) {
    const double r = kAxis[b], lon = 0.7 * b;
    const double v = r > 0.0 ? std::sqrt(kK2 * (1.0 + kMass[b]) / r) : 0.0;
    const double ci = std::cos(kIncl[b]), si = std::sin(kIncl[b]);
    y[3 * b] = r * std::cos(lon), y[3 * b + 1] = r * std::sin(lon) * ci, y[3 * b + 2] = r * std::sin(lon) * si;
    yp[3 * b] = -v * std::sin(lon), yp[3 * b + 1] = v * std::cos(lon) * ci, yp[3 * b + 2] = v * std::cos(lon) * si;
  }
}

constexpr double kStep = 1.0, kSpan = 365.0;  // days

// Runs one integrator over the span per iteration; `integrate` returns the number of steps
// the call took.
template <class Integrate>
void run(benchmark::State& state, Integrate integrate) {
  numeq = 3 * kBodies;
  double y[3 * kBodies], yp[3 * kBodies];
  long steps = 0, evaluations = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    initial_state(y, yp);
    const long e0 = g_evaluations, a0 = g_allocations;
    state.ResumeTiming();
    steps += integrate(y, yp);
    benchmark::DoNotOptimize(y);
    evaluations += g_evaluations - e0;
    allocations += g_allocations - a0;
  }
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["evals_per_step"] = static_cast<double>(evaluations) / static_cast<double>(steps);
  state.counters["allocs"] = static_cast<double>(allocations);
}

using Integrator = void (*)(double&, double*, double*, const double&, const double&, de_accel);

void fixed(benchmark::State& state, Integrator integrator) {
  run(state, [&](double* y, double* yp) {
    double t = 0.0;
    integrator(t, y, yp, kStep, kSpan, gravity);
    return std::lround(t / kStep);
  });
}

void BM_de_rk4(benchmark::State& state) { fixed(state, de_rk4); }
void BM_de_ada(benchmark::State& state) { fixed(state, de_ada); }
void BM_de_ham(benchmark::State& state) { fixed(state, de_ham); }
void BM_de_pcm(benchmark::State& state) { fixed(state, de_pcm); }

// de_adc with bounds that no ratio can pass (none is above infinity, every one above -1), so
// that it neither halves nor doubles (checked: the step comes back unchanged) and its steps can
// be counted: the cost of the ratio test itself.
void BM_de_adc(benchmark::State& state) {
  local_err = {HUGE_VAL, -1.0};
  run(state, [&](double* y, double* yp) {
    double t = 0.0, h = kStep;
    de_adc(t, y, yp, h, kSpan, gravity);
    if (h != kStep) state.SkipWithError("the step changed: steps cannot be counted");
    return std::lround(t / kStep);
  });
}

// The callback alone, to tell its cost from the integrators' own.
void BM_gravity(benchmark::State& state) {
  double y[3 * kBodies], yp[3 * kBodies], a[3 * kBodies];
  initial_state(y, yp);
  const double t = 0.0;
  for (auto _ : state) {
    gravity(t, y, yp, a);
    benchmark::DoNotOptimize(a);
  }
}

BENCHMARK(BM_gravity);
BENCHMARK(BM_de_rk4);
BENCHMARK(BM_de_ada);
BENCHMARK(BM_de_adc);
BENCHMARK(BM_de_ham);
BENCHMARK(BM_de_pcm);

}  // namespace

// Counts every allocation of the program; the counter "allocs" shows those made inside the calls.
// Kept out of line, so that the compiler does not pair the malloc and free inside them with the
// operator new and delete of its callers.
__attribute__((noinline)) void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
