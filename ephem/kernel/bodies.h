#ifndef CELKIT_EPHEM_KERNEL_BODIES_H
#define CELKIT_EPHEM_KERNEL_BODIES_H

// The kit's body codes 1 to 13 as kernel body codes (not installed): the one place where the
// two numberings meet.

#include <array>
#include <cstdint>

namespace celkit::kernel {

/// Kernel code of kit body code k at entry k - 1: Mercury and Venus as their barycentres (the
/// kit's files hold no other), the Earth 399, Mars to Pluto as the barycentres of their
/// systems (as the kit's files hold them), the Moon 301, the Sun 10, the Solar-System
/// barycentre 0, the Earth-Moon barycentre 3.
inline constexpr std::array<std::int32_t, 13> kKitBodies{1, 2, 399, 4, 5, 6, 7, 8, 9, 301, 10, 0, 3};

/// Kernel code of a kit body code (1 to 13, checked by the caller).
constexpr std::int32_t kernel_code(std::int32_t kit_code) { return kKitBodies[kit_code - 1]; }

}  // namespace celkit::kernel

#endif
