#ifndef CELKIT_CONSTANTS_H
#define CELKIT_CONSTANTS_H

// The kit's named constants: one home for each value that more than one routine or program
// uses, and for each deliberately short or rounded one. Most of the short values are not
// accidents to be mended: the library's results, the programs' outputs and the faces' results
// are kept bit for bit, and each of those depends on the exact double written here. Change a
// value only with the results it moves.
//
// Units: AU, days, radians unless a note says otherwise. The constants are C++ only: a C
// program that includes this header sees nothing (its routines take these values from the
// library).

#ifdef __cplusplus

namespace celkit {

// ---------------------------------------------------------------------------------------------
// Time

/// The standard epoch J2000.0 as a Julian (Ephemeris) Date.
inline constexpr double j2000 = 2451545.0;

/// Days in a Julian century, the unit of the theories' time argument T = (JD - j2000) / 36525.
inline constexpr double days_per_century = 36525.0;

// ---------------------------------------------------------------------------------------------
// The Sun's gravitational parameter: one constant, three doubles

/// The Gaussian gravitational constant k, radians per day (AU^3/2 per day for a unit mass).
///
/// Notes:
///   1. Exact by definition: the Sun's gravitational parameter is k^2 in AU^3/day^2.
inline constexpr double gauss_k = 0.01720209895;

/// k^2 as the double product of gauss_k with itself: the Sun's gravitational parameter of the
/// C++ and Python faces (the bulk conversions' default gm, Python's K2) and the GMS that ephgen
/// writes into its files and integrates with.
///
/// Notes:
///   1. The double nearest 0.01720209895 lies a little above it, so its rounded square,
///      2.9591220828559115e-4 (0x1.3649541cf95e7p-12), is one ulp above k2_decimal, the double
///      nearest the exact square. Both are kept: each is what its users have always computed.
inline constexpr double k2 = gauss_k * gauss_k;

/// k^2 from its exact decimal value 2.959122082855911025e-4, rounded once to the nearest double
/// (0x1.3649541cf95e6p-12): the Sun's parameter of elemvec's pv1 and vecorb's e1_new, and the
/// Sun's mass line of their example input.
///
/// Notes:
///   1. One ulp (5.4e-20) below k2, which squares the rounded k instead. pv1 takes
///      sqrt(m + k2_decimal), e1_new m + k2_decimal, so the two programs invert each other;
///      k2 in its place would move the last bit of some of their outputs.
inline constexpr double k2_decimal = 0.0002959122082855911;

/// k^2 held in single precision, as the library's e1 adds it to the body's mass: the float
/// nearest k^2 (2.959122066386044e-4) written to fifteen digits.
///
/// Notes:
///   1. e1 rounds (k2_single + m) to single precision, as the routine it reproduces kept its
///      constants and sums in single precision: for a massless body its mu is 1.6e-12 (5.6e-9
///      relative) below k^2, the mu whose root pv uses (sqrt_k2_single), so e1 inverts pv.
///   2. The literal is the fifteen-digit text, not the float itself: the two doubles differ
///      far below single precision, but the sum with m rounds from this one.
inline constexpr double k2_single = 0.000295912206638604;

/// sqrt(mu) of the library's pv, eph and of icbuild's small bodies: the double square root of
/// k^2 held in single precision (the float nearest k2, 2.959122066386044e-4).
///
/// Notes:
///   1. 0.017202098902128322, 4.8e-11 (2.8e-9 relative) below gauss_k: pv's velocities are
///      that much smaller than k's would make them, as in the routine it reproduces.
inline constexpr double sqrt_k2_single = 0.017202098902128322;

// ---------------------------------------------------------------------------------------------
// Angles held to a fixed number of digits

/// Pi to fourteen decimals, 3.14159265358979: the pi of the Kepler objects' reductions.
inline constexpr double pi14 = 3.14159265358979;

/// 2 pi14, 6.28318530717958 (the double of 2 x pi14 exactly).
inline constexpr double two_pi14 = 6.28318530717958;

/// Radians per degree as pi14 / 180: 0.017453292519943278, 1.7e-17 (five ulps) below pi/180.
///
/// Notes:
///   1. The factor with which icbuild, elemvec, the Python initial conditions and the
///      precession angles turn degrees into radians; so icbuild's states and the Python ones
///      agree to the last bit. pi/180 in its place would move the last bit of some states.
inline constexpr double degree_pi14 = 0.017453292519943278;

/// Pi to ten decimals, 3.1415926535: the half turn of the observation records, the sidereal
/// angle and the preliminary orbits, as the routines they reproduce wrote it.
inline constexpr double pi10 = 3.1415926535;

/// The full turn to ten digits, 6.283185307, 1.8e-10 short of 2 pi: the period of nula2pi's
/// reduction (so a negative angle is lifted to 1.8e-10 below 2 pi).
inline constexpr double turn10 = 6.283185307;

/// Radians per degree to nine decimals, 0.017453292 (3.0e-8 relative below pi/180): the
/// factor of the element and observation records' degrees.
inline constexpr double degree9 = 0.017453292;

/// Degrees per radian to ten digits, 57.29577951: parcor's conversion of the observer's
/// longitude for lst.
inline constexpr double degrees_per_radian10 = 57.29577951;

/// Radians per arcsecond to ten digits, 4.848136811e-6: the precession and nutation series'
/// arcseconds.
inline constexpr double arcsecond10 = 4.848136811e-6;

}  // namespace celkit

#endif  // __cplusplus

#endif
