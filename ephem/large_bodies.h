#ifndef CELKIT_EPHEM_LARGE_BODIES_H
#define CELKIT_EPHEM_LARGE_BODIES_H

// The large bodies of initial conditions, as icbuild writes them and reads them back; not
// installed.

#include <array>
#include <cstddef>

#include "celkit/ephemeris_file.h"

namespace celkit::detail {

inline constexpr std::size_t kLargeBodies = 10;

/// Large bodies in output order: the Earth-Moon barycentre fourth (or the Earth in its place).
inline constexpr std::array<Body, kLargeBodies> kLargeBodyOrder{
    Body::sun,    Body::mercury, Body::venus, Body::earth_moon_barycentre, Body::mars, Body::jupiter, Body::saturn,
    Body::uranus, Body::neptune, Body::pluto};

/// The row of the Earth-Moon barycentre, or of the Earth.
inline constexpr std::size_t kEarthRow = 3;

}  // namespace celkit::detail

#endif
