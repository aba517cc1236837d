#ifndef CELKIT_EPHGEN_REFERENCE_THEORIES_H
#define CELKIT_EPHGEN_REFERENCE_THEORIES_H

// The full theories the integrated file is fitted to, from Debian's libnova, positions in
// kilometres at a Julian date (TDB), on ICRF axes:
//
//   Mercury to Neptune, Earth   VSOP87, heliocentric (libnova's ecliptic of J2000 turned by
//                               84381.448", as its rectangular coordinates are)
//   Pluto                       libnova's series for Pluto, heliocentric, likewise
//   Moon                        ELP 2000-82B, geocentric, on libnova's ecliptic of J2000, turned
//                               likewise
//
// These are not quite the ICRF's axes, nor the mean equator and equinox of J2000 that the frame
// bias would turn to them: over 1950-2050 libnova's Earth departs from ERFA's (epv00, a theory
// fitted to a numerical ephemeris on ICRS axes) by up to 34 mas, 20 mas RMS, most of it one fixed
// rotation of 24 mas (kLibnovaToIcrf), and the frame bias turns the other way. So every position
// below is turned by that rotation, measured once by bench/ephgen_measure's `frame`; what remains
// between the two theories is 6 mas RMS, 17 mas at most.
//
// libnova takes the date as one double (some 40 microseconds of resolution near J2000: 2 m of
// Mercury's motion, 4 cm of the Moon's), which is enough for what these serve.

#include "theories.h"

namespace celkit::ephgen {

/// The small rotation from libnova's equatorial axes to the ICRF's, as a vector (radians): a
/// position v on libnova's axes is v + w x v on the ICRF's. Fitted by least squares to ERFA's
/// heliocentric Earth (epv00) every 2 days over 1950-2050 (0.19, 13.79, 19.54 mas); over
/// 1900-2100 the fit gives (0.21, 14.65, 17.77) mas.
inline constexpr double kMilliarcsecond = 3.14159265358979323846 / 648000000.0;
inline constexpr Vec3 kLibnovaToIcrf = {0.19 * kMilliarcsecond, 13.79 * kMilliarcsecond, 19.54 * kMilliarcsecond};

/// `v` (any unit) turned by the small rotation `w` (radians, as a vector), to first order:
/// v + w x v. For the 24 mas of kLibnovaToIcrf the second order is below 1e-14 of |v|.
Vec3 turned(const Vec3& v, const Vec3& w);

/// `v` (any unit) on libnova's equatorial axes turned to the ICRF's: turned(v, kLibnovaToIcrf).
Vec3 libnova_to_icrf(const Vec3& v);

/// Heliocentric position of body `body` from VSOP87 (1, 2, 4 to 8 the planets in order from the
/// Sun, 3 the Earth) or libnova's Pluto (9), km.
Vec3 reference_heliocentric(int body, double jd);

/// How many of ELP 2000-82B's terms the Moon takes: libnova drops the terms below this
/// (`precision` in its call). 1e-8 keeps the Moon within 0.22 km of the whole series (measured
/// at 400 dates over 1950-2050) at a tenth of its cost; the fit's Earth-Moon barycentre, which
/// takes 1/82 of the Moon, is served by 1e-5 (34 km on the Moon, 0.4 km on the barycentre).
inline constexpr double kMoonForBlock = 1e-8;
inline constexpr double kMoonForBarycentre = 1e-5;

/// The Moon about the Earth from ELP 2000-82B, km.
Vec3 reference_moon(double jd, double precision = kMoonForBlock);

/// The Earth-Moon barycentre about the Sun: VSOP87's Earth plus the Moon's share
/// 1 / (1 + kEmrat) of ELP 2000-82B's Moon (at kMoonForBarycentre), km.
Vec3 reference_emb_heliocentric(double jd);

}  // namespace celkit::ephgen

#endif
