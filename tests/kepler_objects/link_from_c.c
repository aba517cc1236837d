/* A C program that links the Kepler solver objects by themselves, with no C++ runtime, and
   supplies their outside routines. Exit status 0 when every result checks. */
#include <math.h>
#include <stdio.h>

/* Pointers stand in for the C++ reference parameters: with C linkage both arrive as addresses. */
void sin_cos(const double* angle, double* s, double* c) {
  *s = sin(*angle);
  *c = cos(*angle);
}

static int small_calls, general_calls;
/* The fixed results, 1.0 here and 2.0 below, tell main which solver the selector picked. */
double kepler_hyp_small(const double* e, const double* n) {
  (void)e;
  (void)n;
  ++small_calls;
  return 1.0;
}
double kepler_hyp_general(const double* e, const double* n) {
  (void)e;
  (void)n;
  ++general_calls;
  return 2.0;
}

/* m is not const because for e above 0.8 the solver writes the reduced anomaly back through it. */
double kepler_ell_select(const double* e, double* m);
double kepler_hyp_select(const double* e, const double* n);
double parabolic_anomaly(const double* q);
void sinh_cosh(const double* x, double* s, double* c);

static int failures;
static void check(int ok, const char* what) {
  if (!ok) {
    printf("failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  const double eccentricities[] = {0.0, 0.1, 0.5, 0.8, 0.9, 0.999};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 12; ++j) {
      const double e = eccentricities[i];
      /* Set afresh on each pass, since the call may change m; the residual then uses the m left
         afterwards. */
      double m = 0.5 * j;
      const double ea = kepler_ell_select(&e, &m);
      check(fabs(ea - e * sin(ea) - m) < 1e-14, "kepler_ell_select residual");
    }
  }

  const double e = 2.0, n_small = -0.5, n_general = 1.0;
  /* && makes the call finish before its counter is read. With e = 2 the limit is 0.636 * 2 - 0.6 =
     0.672, between 0.5 and 1. */
  check(kepler_hyp_select(&e, &n_small) == 1.0 && small_calls == 1, "kepler_hyp_select small");
  check(kepler_hyp_select(&e, &n_general) == 2.0 && general_calls == 1, "kepler_hyp_select general");

  const double q = 3.0;
  const double z = parabolic_anomaly(&q);
  check(fabs(z + z * z * z / 3.0 - q) < 1e-14, "parabolic_anomaly root");

  /* e^500 is about 1e217, so its square would overflow a double, and cosh and sinh round to the
     same size. */
  const double x = 500.0;
  double s, c;
  sinh_cosh(&x, &s, &c);
  check(isfinite(c) && c == fabs(s), "sinh_cosh at 500");

  if (failures == 0) printf("C program: all Kepler objects linked and checked\n");
  return failures == 0 ? 0 : 1;
}
