#ifndef CELKIT_EPHGEN_REFERENCE_THEORIES_H
#define CELKIT_EPHGEN_REFERENCE_THEORIES_H

// The full theories the integrated file is fitted to, from Debian's libnova, positions in
// kilometres at a Julian date (TDB), on the equator of J2000 as libnova gives them:
//
//   Mercury to Neptune, Earth   VSOP87, heliocentric (libnova's ecliptic of J2000 turned by
//                               84381.448", as its rectangular coordinates are)
//   Pluto                       libnova's series for Pluto, heliocentric, likewise
//   Moon                        ELP 2000-82B, geocentric, on libnova's ecliptic of J2000, turned
//                               likewise
//
// These axes are the ICRF's to VSOP87's own accuracy: over 1950-2050 libnova's Earth-Moon
// barycentre stays within 0.034" of ERFA's (its Earth theory on ICRS axes with its Moon), and
// the mean rotation from libnova's Earth to ERFA's on ICRS axes is 11 to 20 mas about the pole;
// turned by the frame bias, as if they were the mean equator and equinox of J2000, it would be
// 22 to 31 mas (measured). So they are taken as they are, and the integrated file is on ICRF
// axes.
//
// libnova takes the date as one double (some 40 microseconds of resolution near J2000: 2 m of
// Mercury's motion, 4 cm of the Moon's), which is enough for what these serve.

#include "theories.h"

namespace celkit::ephgen {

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
