/* A C99 program outside the kit that includes the installed headers of the C routines and
   passes its scalars by pointer, as those headers declare them under C. */
#include <celkit/celkit.h>
#include <celkit/kepler_objects.h>

#include <math.h>
#include <stdio.h>

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

int main(void) {
  /* Utilities: a date and an angle with known values, a time split into its parts. */
  double y = 2000.0, mo = 1.0, d = 1.5;
  check(jd(&y, &mo, &d) == 2451545.0, "jd(2000, 1, 1.5) is the standard epoch");
  double x = -1.0;
  check(nula2pi(&x) == 6.283185307 - 1.0, "nula2pi(-1) = 2 pi - 1 with the library's 2 pi");
  double h = 1.75, hh, mm, ss;
  hhms(&h, &hh, &mm, &ss);
  check(hh == 1.0 && mm == 45.0 && fabs(ss) < 1e-9, "hhms(1.75) = 1h 45m 0s");

  /* Kepler solvers: the residual of Kepler's equation. */
  double m = 1.0, e = 0.3;
  const double ea = ekepl1(&m, &e);
  check(fabs(ea - e * sin(ea) - m) < 1e-13, "ekepl1 solves E - e sin E = M");
  const double eb = kepler(&m, &e);
  check(fabs(eb - ea) < 1e-12, "kepler agrees with ekepl1");

  /* Conversions: elements to a state and back. */
  const double el[6] = {1.5, 0.2, 0.3, 1.0, 2.0, 0.5};
  double r[3], v[3], back[6];
  pv(el, r, v);
  double mass = 0.0;
  e1(r, v, back, &mass);
  for (int i = 0; i < 6; ++i) check(fabs(back[i] - el[i]) < 1e-12, "e1 inverts pv");
  /* vis-viva with the square root of k^2 that pv uses */
  const double mu = 0.017202098902128322 * 0.017202098902128322;
  const double rr = sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
  const double v2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  check(fabs(v2 - mu * (2.0 / rr - 1.0 / el[0])) < 1e-15, "pv's state obeys vis-viva");

  /* Ephemeris reader: split a date, interpolate a Chebyshev series 1 + 2x + 3 T2(x). */
  double date = 2451545.25, parts[2];
  split(&date, parts);
  check(parts[0] == 2451545.0 && parts[1] == 0.25, "split(2451545.25)");
  const double coef[3] = {1.0, 2.0, 3.0};
  const double t[2] = {0.75, 2.0}; /* x = 0.5 over an interval of 2 days */
  const int32_t ncoef = 3, ncomp = 1, nsub = 1, level = 2;
  double out[2];
  interp(coef, t, &ncoef, &ncomp, &nsub, &level, out);
  check(out[0] == 0.5 && out[1] == 8.0, "interp: value 0.5 and rate (2 + 12x) * 2/L = 8");

  /* Ephemeris reader on the file QOREPH of the current folder: a state by pleph and by dpleph
     with the date in two parts gives the same bits; findvals finds the AU that const_ lists. */
  static char names[400 * 6];
  double values[400], span[3];
  int32_t count = 0;
  const_(names, values, span, &count);
  check(count > 0 && count <= 400 && span[0] < span[1], "const_ lists the header");
  const double mid = 0.5 * (span[0] + span[1]), mid2[2] = {mid, 0.0};
  const int32_t target = 2, centre = 11;
  double one[6], two[6];
  pleph(&mid, &target, &centre, one);
  dpleph(mid2, &target, &centre, two);
  int same = 1;
  for (int k = 0; k < 6; ++k) same = same && one[k] == two[k] && isfinite(one[k]);
  check(same, "pleph and dpleph give the same finite state");
  double au = 0.0;
  const int32_t wanted = 1;
  findvals("AU    ", &wanted, &au);
  int listed = 0;
  for (int32_t k = 0; k < count; ++k)
    if (names[6 * k] == 'A' && names[6 * k + 1] == 'U' && names[6 * k + 2] == ' ') listed = values[k] == au;
  check(au > 0.0 && listed, "findvals gives the AU that const_ lists");

  /* The global records are reachable as C objects. */
  check(stcomx.kmflag == 0 && stcomx.baryflag == 0, "stcomx starts with both switches off");
  numeq = 3;
  check(numeq == 3, "numeq is writable");

  printf("%.1f %.15f %.15f\n", jd(&y, &mo, &d), ea, r[0]);
  return failures == 0 ? 0 : 1;
}
