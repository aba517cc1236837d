#ifndef CELKIT_INTEGRATORS_H
#define CELKIT_INTEGRATORS_H

#include "celkit/api.h"

// Integrators for systems of second-order equations y'' = f(t, y, y').
//
// y holds N = numeq components (positions, for n bodies in space N = 3n), y' their rates
// (velocities), f the accelerations. All five integrators take the same arguments in the same
// order: t (in/out), y (in/out, N doubles), y' (in/out, N doubles), h, tend, callback. They take
// steps of h from t until t is not below tend; the last step is not shortened, so on return t is
// the first t + k h (formed by repeated addition) that is not below tend, and y, y' the state
// there. de_rk4 always takes at least one step; the multistep integrators always take their
// start-up, their first predictor-corrector step and one main step. Times, states and history live on the stack: nothing is
// allocated.
//
// The integrators validate the state they are given no further than the notes say: values that
// are not numbers propagate into the result.

/// Number N of scalar second-order equations, 0 to 36 (1 to 36 for de_adc); set by the caller.
///
/// Notes:
///   1. Read once at the start of each call; a callback that changes it does not affect the
///      call in progress.
///   2. A call with N negative (or below 1 for de_adc) returns at once with t, y and y'
///      unchanged. The work arrays hold 36 components: a call with N above 36 returns at once
///      with t and the N components of y and y' set to NaN (de_adc's h is left as given), and
///      makes no callback.
///   3. 36 equations are 12 bodies in space; 13 bodies need 39. For more, use an integrator
///      whose work arrays grow with the problem, such as Boost.Odeint's (Debian's libboost-dev),
///      which the kit's ephemeris generator uses.
CELKIT_EXTERN_C CELKIT_API int32_t numeq;

/// The two bounds of de_adc's step control (see de_adc); no other integrator reads them.
typedef struct local_err_bounds {
  double upper;  ///< a step is halved when some position's relative change exceeds this
  double lower;  ///< a step is doubled when every position's relative change is at or below this
} local_err_bounds;

/// Bounds of de_adc's step control; set by the caller.
CELKIT_EXTERN_C CELKIT_API local_err_bounds local_err;

/// The acceleration callback: writes y'' = f(t, y, y') into ypp.
///
/// Given:
///   t    time, days
///   y    the N components of y
///   yp   the N components of y'
/// Returned:
///   ypp  the N accelerations
/// Notes:
///   1. The integrators pass either the caller's own t, y and y' or their own copies: the
///      callback must not rely on which, nor keep the addresses.
///   2. Every argument is passed by address, so a Fortran subroutine with bind(C) and no VALUE
///      attribute serves as it is: subroutine f(t, y, yp, ypp) bind(C), real(c_double) t, y(*),
///      yp(*), ypp(*). The integrators take the callback itself as a plain function pointer,
///      which is how a Fortran program passes a bind(C) procedure argument (or c_funloc of one).
typedef void (*de_accel)(const double CELKIT_REF t, const double* y, const double* yp, double* ypp);

/// Integrates y'' = f(t, y, y') with fixed steps of the classical fourth-order
/// Runge-Kutta-Nystrom method.
///
/// Given:
///   t      initial time, days
///   y      N initial components of y
///   yp     N initial components of y'
///   h      step, days
///   tend   end time, days
///   f      acceleration callback, called four times per step
/// Returned:
///   t      time reached: the first t + k h (k >= 1) not below tend
///   y, yp  the state at that time
/// Notes:
///   1. One step, with th = t + h/2:
///        k1 = f(t, y, y')
///        k2 = f(th, y + h/2 y' + h^2/8 k1, y' + h/2 k1)
///        k3 = f(th, y + h/2 y' + h^2/8 k1, y' + h/2 k2)
///        k4 = f(t + h, y + h y' + h^2/2 k3, y' + h k3)
///        y += h y' + h^2/6 (k1 + k2 + k3),  y' += h/6 (k1 + 2 k2 + 2 k3 + k4).
///      The third stage's position is formed from k1, which makes the method fourth order;
///      formed from k2 it would be third order only.
///   2. tend <= t takes exactly one step; a tend that is not a number also takes one.
///   3. When tend lies after t, h must be positive: with h <= 0 (or not a number) the call
///      returns at once, t, y and y' unchanged.
///   4. A step that does not move t forward (h negative or so small beside t that t + h = t)
///      ends the call after it, instead of stepping for ever.
///   5. N (numeq) negative: returns at once, nothing changed; above 36: returns at once with t,
///      y and y' set to NaN (see numeq). N = 0 advances t only, with the callback still called
///      four times per step.
CELKIT_EXTERN_C CELKIT_API void de_rk4(double CELKIT_REF t, double* y, double* yp, const double CELKIT_REF h,
                                       const double CELKIT_REF tend, de_accel f);

// The multistep integrators below start each call with de_rk4 steps, then take one
// predictor-corrector step without predictor modifier, then main steps:
//   a(n) = f(t(n), s(n))                        s(n): the state y(n), y'(n)
//   P, P'     predicted from the history
//   Pm = P - cp (P - C of the previous step)    the modified predictor, likewise Pm'
//   a* = f(t(n) + h, Pm, Pm')
//   C, C'     corrected with a* and Pm'
//   y(n+1) = C + cc (Pm - C),  y'(n+1) = C' + cc (Pm' - C')
// with two callback evaluations per main step. Every formula is applied to y' with the
// accelerations and to y with the y' values. The call ends after a main step whose time is not
// below tend (never after the start-up or the first step), or after a main step that does not
// move t forward. Nothing is kept between calls.

/// Integrates y'' = f(t, y, y') with fixed steps of the fourth-order Adams-Bashforth-Moulton
/// predictor-corrector with Milne's modifiers.
///
/// Given:
///   t, y, yp, h, tend, f   as for de_rk4
/// Returned:
///   t, y, yp               as for de_rk4
/// Notes:
///   1. Start-up: three de_rk4 steps, then a(0) to a(3). Step from n:
///        P = y(n) + h/24 (55 y'(n) - 59 y'(n-1) + 37 y'(n-2) - 9 y'(n-3))
///        C = y(n) + h/24 (9 Pm' + 19 y'(n) - 5 y'(n-1) + y'(n-2))
///      (P' and C' likewise from the accelerations, C' with a*); modifiers cp = 251/270 and
///      cc = 19/270, each held as the nearest single-precision number.
///   2. Takes at least five steps: tend <= t returns t + 5h. Exact (to rounding) for y'' constant.
///   3. h, N and a step that does not move t forward as for de_rk4 (notes 3 to 5).
CELKIT_EXTERN_C CELKIT_API void de_ada(double CELKIT_REF t, double* y, double* yp, const double CELKIT_REF h,
                                       const double CELKIT_REF tend, de_accel f);

/// Integrates y'' = f(t, y, y') with the method of de_ada, halving or doubling the step by the
/// difference between predicted and corrected positions.
///
/// Given:
///   t, y, yp, tend, f      as for de_ada
///   h                      initial step, days
///   local_err              the two bounds (global record)
/// Returned:
///   t, y, yp               as for de_ada
///   h                      the step in force at the end
/// Notes:
///   1. After each main step (not after the first step of a start-up) the ratios
///      r(i) = |(C(i) - P(i)) / C(i)| of the raw predicted and corrected positions are tested.
///      If some r(i) > local_err.upper, the step is dropped, h halved and the integration starts
///      again (start-up included) from the last accepted state. Otherwise, if every
///      r(i) <= local_err.lower, the step is likewise dropped and h doubled. Otherwise it is
///      accepted. Velocities take no part. A ratio that is not a number (C(i) = P(i) = 0)
///      neither forces halving nor prevents doubling.
///   2. The h returned is the h given, halved once for every halving and doubled once for every
///      doubling.
///   3. A restart ends the call instead, with t, y, y' the last accepted state and h the
///      new step, when that state's time is not before tend, or when it would be the 65th
///      restart in a row without an accepted main step: so a problem that doubles h for ever
///      (unaccelerated motion, a loose lower bound) or halves it for ever (an upper bound never
///      met) still returns. A call that ends this way may return t before tend.
///   4. The start-up and the first step of every start are never tested: a first h far too long
///      leaves its error in the result, however tight the bounds. (From the perihelion of an
///      orbit with a = 1 AU, e = 0.5, a first h of 1 day costs about 1e-6 AU an orbit; 0.01 day
///      costs nothing noticeable.)
///   5. N (numeq) below 1: returns at once, nothing changed; above 36: t, y and y' NaN, h
///      unchanged (see numeq). h as for de_rk4.
CELKIT_EXTERN_C CELKIT_API void de_adc(double CELKIT_REF t, double* y, double* yp, double CELKIT_REF h,
                                       const double CELKIT_REF tend, de_accel f);

/// Integrates y'' = f(t, y, y') with fixed steps of Hamming's modified fourth-order
/// predictor-corrector (Milne's predictor, Hamming's corrector).
///
/// Given:
///   t, y, yp, h, tend, f   as for de_rk4
/// Returned:
///   t, y, yp               as for de_rk4
/// Notes:
///   1. Start-up: three de_rk4 steps, then a(1) to a(3). Step from n:
///        P = y(n-3) + (4h/3) (2 y'(n) - y'(n-1) + 2 y'(n-2))
///        C = (9 y(n) - y(n-2))/8 + (3h/8) (Pm' + 2 y'(n) - y'(n-1))
///      (P' and C' likewise, C' with a*); modifiers cp = 112/121 and cc = 9/121. These and the
///      factor 4/3 are held as the nearest single-precision numbers, so the method reproduces
///      y'' = 0 or a constant y'' only to about 1e-8 of the distance travelled, not to rounding.
///   2. Takes at least five steps: tend <= t returns t + 5h.
///   3. h, N and a step that does not move t forward as for de_rk4 (notes 3 to 5).
CELKIT_EXTERN_C CELKIT_API void de_ham(double CELKIT_REF t, double* y, double* yp, const double CELKIT_REF h,
                                       const double CELKIT_REF tend, de_accel f);

/// Integrates y'' = f(t, y, y') with fixed steps of the second-order midpoint predictor and
/// trapezoidal corrector.
///
/// Given:
///   t, y, yp, h, tend, f   as for de_rk4
/// Returned:
///   t, y, yp               as for de_rk4
/// Notes:
///   1. Start-up: one de_rk4 step, then the step from n:
///        P = y(n-1) + 2h y'(n)
///        C = y(n) + (h/2) (y'(n) + Pm')
///      (P' and C' likewise, C' with a*); modifiers cp = 4/5 and cc = 1/5, held as the nearest
///      single-precision numbers. Exact (to rounding) for y'' constant.
///   2. Takes at least three steps: tend <= t returns t + 3h.
///   3. h, N and a step that does not move t forward as for de_rk4 (notes 3 to 5).
CELKIT_EXTERN_C CELKIT_API void de_pcm(double CELKIT_REF t, double* y, double* yp, const double CELKIT_REF h,
                                       const double CELKIT_REF tend, de_accel f);

#endif
