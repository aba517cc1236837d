#ifndef CELKIT_KEPLER_OBJECTS_H
#define CELKIT_KEPLER_OBJECTS_H

#include "celkit/api.h"

// Standalone Kepler solvers: seven relocatable objects of one routine each, installed under
// lib/celkit/objects/ as kepler_ell_low.o, kepler_ell_mid.o, kepler_ell_high.o,
// kepler_ell_select.o, kepler_hyp_select.o, parabolic_anomaly.o and sinh_cosh.o.
//
// They are not part of the celkit library: a program links the object files it needs, by
// name, and supplies the outside routines they call. The elliptic solvers take no loop and no
// convergence test: each costs a fixed number of sine-cosine pairs and a few divisions, chosen
// per eccentricity so that the residual |E - e sin E - M| stays below 1e-14 for M within one
// revolution and 0 <= e < 1. They need nothing of the C++ runtime; the only other symbols they
// take from outside are pow (kepler_ell_high.o, parabolic_anomaly.o) and sinh (sinh_cosh.o) of
// the C maths library.
//
// Which object needs what at link time:
//   kepler_ell_low.o, kepler_ell_mid.o   sin_cos
//   kepler_ell_high.o                    sin_cos, pow
//   kepler_ell_select.o                  the three objects above
//   kepler_hyp_select.o                  kepler_hyp_small, kepler_hyp_general
//   parabolic_anomaly.o                  pow
//   sinh_cosh.o                          sinh
//
// Every argument is passed by reference (C++ references here, pointers in C, plain arguments
// of a bind(C) interface without VALUE in Fortran), and every name has C linkage.
//
// Supplying the outside routines
// ------------------------------
// sin_cos, kepler_hyp_small and kepler_hyp_general are defined by the program that links the
// objects, with the signatures declared at the end of this header. sin_cos must give the sine
// and cosine to double precision; how is the program's choice (a table, a vector routine, the
// C library). The two hyperbolic solvers are the program's own solvers of e sinh H - H = N;
// kepler_hyp_select calls one of them with the very references it was given and returns its
// value unchanged.
//
// From C (kepler.c):
//
//   #define _GNU_SOURCE
//   #include <math.h>
//   #include <stdio.h>
//   #include <celkit/kepler_objects.h>
//
//   void sin_cos(const double* angle, double* s, double* c) { sincos(*angle, s, c); }
//
//   int main(void) {
//     double e = 0.3, m = 1.0;
//     printf("%.15f\n", kepler_ell_select(&e, &m));
//     return 0;
//   }
//
//   cc -I<prefix>/include kepler.c $OBJ/kepler_ell_select.o $OBJ/kepler_ell_low.o $OBJ/kepler_ell_mid.o
//      $OBJ/kepler_ell_high.o -lm          (OBJ = <prefix>/lib/celkit/objects)
//
// From Fortran (kepler.f90):
//
//   subroutine sin_cos(angle, s, c) bind(C, name='sin_cos')
//     use, intrinsic :: iso_c_binding, only: c_double
//     real(c_double), intent(in) :: angle
//     real(c_double), intent(out) :: s, c
//     s = sin(angle)
//     c = cos(angle)
//   end subroutine sin_cos
//
//   real(c_double) function kepler_hyp_small(e, n) bind(C, name='kepler_hyp_small')
//     use, intrinsic :: iso_c_binding, only: c_double
//     real(c_double), intent(in) :: e, n
//     kepler_hyp_small = ...        ! the program's solver; likewise kepler_hyp_general
//   end function kepler_hyp_small
//
//   program kepler
//     use, intrinsic :: iso_c_binding, only: c_double
//     implicit none
//     interface
//       real(c_double) function kepler_ell_select(e, m) bind(C, name='kepler_ell_select')
//         import :: c_double
//         real(c_double), intent(in) :: e
//         real(c_double), intent(inout) :: m   ! reduced when the high solver is chosen
//       end function kepler_ell_select
//     end interface
//     real(c_double) :: e = 0.3_c_double, m = 1.0_c_double
//     print '(f17.15)', kepler_ell_select(e, m)
//   end program kepler
//
//   gfortran kepler.f90 $OBJ/kepler_ell_select.o $OBJ/kepler_ell_low.o
//      $OBJ/kepler_ell_mid.o $OBJ/kepler_ell_high.o
//
// Elliptic motion takes the eccentricity first and the mean anomaly second.

/// Eccentric anomaly E from E - e sin E = M for small e: one fourth-order correction of the
/// third-order series in e.
///
/// Given:
///   e    eccentricity, meant for 0 <= e < 0.18
///   m    mean anomaly M, radians, any number of revolutions (only read)
/// Returns:
///   E, radians, belonging to the M given: M + 2 pi gives E + 2 pi (to rounding).
/// Notes:
///   1. Two calls of sin_cos: at M for the series start E0 = M + e sM (1 + e (cM + e (1 -
///      1.5 sM^2))), then at E0 for the correction.
///   2. e = 0 gives E = M and M = 0 gives E = 0. Nothing is validated: e = 1 at M = 0 gives a
///      result that is not a number.
CELKIT_EXTERN_C double kepler_ell_low(const double CELKIT_REF e, const double CELKIT_REF m);

/// Eccentric anomaly E from E - e sin E = M for moderate e: two fourth-order corrections of
/// the third-order series in e.
///
/// Given:
///   e    eccentricity, meant for 0.18 <= e <= 0.8
///   m    mean anomaly M, radians, any number of revolutions (only read)
/// Returns:
///   E, radians, belonging to the M given.
/// Notes:
///   1. Three calls of sin_cos: the series start and two corrections.
///   2. As kepler_ell_low at the edges.
CELKIT_EXTERN_C double kepler_ell_mid(const double CELKIT_REF e, const double CELKIT_REF m);

/// Eccentric anomaly E from E - e sin E = M for high e: three fourth-order corrections of
/// E - M from the e = 1 limit (6 M)^(1/3), on M reduced into [0, pi].
///
/// Given:
///   e    eccentricity, meant for 0.8 < e < 1
/// Given and returned:
///   m    mean anomaly M, radians; on return reduced into [0, 2 pi) by whole turns of
///        6.28318530717958 (the turn to fifteen digits, as the fold below)
/// Returns:
///   E, radians, in [0, 2 pi), for the reduced M.
/// Notes:
///   1. Three calls of sin_cos and one of pow.
///   2. An M beyond 3.14159265358979 (after reduction) is solved as 6.28318530717958 - M and
///      E given back as 6.28318530717958 minus that solution; m holds 6.28318530717958 - M
///      while sin_cos is called and the reduced M again on return (to rounding).
///   3. The reduction truncates M / 2 pi toward zero; it is meant for whole turns within
///      32 bits and is carried on in 64 bits beyond (from 2^63 turns the quotient is whole
///      already), so a huge M still gives a defined result, though one without accuracy.
///   4. Nothing is validated: e = 1 with M a multiple of the turn gives a result that is not a
///      number.
CELKIT_EXTERN_C double kepler_ell_high(const double CELKIT_REF e, double CELKIT_REF m);

/// Eccentric anomaly E from E - e sin E = M by the solver whose fixed cost suits e.
///
/// Given:
///   e    eccentricity, 0 <= e < 1
/// Given and returned:
///   m    mean anomaly M, radians; reduced in place when the high solver is chosen
/// Returns:
///   E from kepler_ell_low for e < 0.18, kepler_ell_mid for 0.18 <= e <= 0.8,
///   kepler_ell_high otherwise (e > 0.8, or e not a number), the two arguments passed on and
///   the result given back unchanged.
/// Notes:
///   1. Two, three and three calls of sin_cos per solve in the three ranges; the residual
///      |E - e sin E - M| stays below 1e-14 throughout 0 <= e < 1 for M within one revolution.
CELKIT_EXTERN_C double kepler_ell_select(const double CELKIT_REF e, double CELKIT_REF m);

/// Hyperbolic anomaly for eccentricity e and hyperbolic mean anomaly N, by the supplied
/// solver that suits N.
///
/// Given:
///   e    eccentricity, e > 1 for hyperbolic motion
///   n    hyperbolic mean anomaly N, with its sign (only read)
/// Returns:
///   kepler_hyp_small(e, n) when |N| < 0.636 e - 0.6 (which needs e > 0.6/0.636), else
///   kepler_hyp_general(e, n): the two references passed on as given, the value returned
///   unchanged.
/// Notes:
///   1. A comparison with a value that is not a number fails, so such an e or N goes to
///      kepler_hyp_general.
CELKIT_EXTERN_C double kepler_hyp_select(const double CELKIT_REF e, const double CELKIT_REF n);

/// Parabolic anomaly: the real root z of z + z^3/3 = q (z = tan(v/2) for the usual scaling of
/// the mean anomaly of parabolic motion).
///
/// Given:
///   q    the right-hand side, any sign (only read: its value on return is the one on entry)
/// Returns:
///   z, with the sign of q.
/// Notes:
///   1. For |q| < 0.001, the series |q| - |q|^3/3 + |q|^5/3, which avoids the cancellation of
///      the closed form there; otherwise Cardano's t - 1/t with
///      t = ((3 |q| + sqrt(9 q^2 + 4)) / 2)^(1/3). The two meet at 0.001 without a visible step.
///   2. One call of pow on the closed-form branch.
CELKIT_EXTERN_C double parabolic_anomaly(const double CELKIT_REF q);

/// Hyperbolic sine and cosine, the cosine formed from the sine.
///
/// Given:
///   x    the argument
/// Returned:
///   s    sinh x
///   c    sqrt(1 + s^2), so that c >= 1 and c^2 - s^2 = 1 to rounding
/// Notes:
///   1. For |s| >= 2^27 the formula rounds to |s| exactly; c is taken as |s| there, so that
///      it stays finite where s^2 would overflow (|x| from about 355 to 710). Beyond 710 both
///      are infinite.
CELKIT_EXTERN_C void sinh_cosh(const double CELKIT_REF x, double CELKIT_REF s, double CELKIT_REF c);

// Outside routines: defined by the program that links the objects, not by celkit.

/// Sine and cosine of an angle to double precision (called by the elliptic solvers).
///
/// Given:
///   angle  radians
/// Returned:
///   s      sin(angle)
///   c      cos(angle)
CELKIT_EXTERN_C void sin_cos(const double CELKIT_REF angle, double CELKIT_REF s, double CELKIT_REF c);

/// The program's hyperbolic Kepler solver for small mean anomalies, |N| < 0.636 e - 0.6
/// (called by kepler_hyp_select with its own two references).
///
/// Given:
///   e    eccentricity
///   n    hyperbolic mean anomaly N, with its sign
/// Returns:
///   the hyperbolic anomaly (the value is passed on unchanged).
CELKIT_EXTERN_C double kepler_hyp_small(const double CELKIT_REF e, const double CELKIT_REF n);

/// The program's hyperbolic Kepler solver for every other case (called as kepler_hyp_small).
///
/// Given:
///   e    eccentricity
///   n    hyperbolic mean anomaly N, with its sign
/// Returns:
///   the hyperbolic anomaly (the value is passed on unchanged).
CELKIT_EXTERN_C double kepler_hyp_general(const double CELKIT_REF e, const double CELKIT_REF n);

#endif
