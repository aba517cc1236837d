#ifndef CELKIT_CATALOGUE_INTERNAL_H
#define CELKIT_CATALOGUE_INTERNAL_H

// Helpers shared by the orbit readers and Orbits (not installed).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace celkit::catalogue {

inline constexpr std::array<const char*, 6> kFieldNames{"a", "e", "i", "peri", "node", "M"};
inline constexpr std::array<const char*, 5> kPerihelionFieldNames{"q", "e", "i", "peri", "node"};

/// The first element of a, e, i, omega, Omega, M (or q, e, i, omega, Omega and tp) that makes
/// the set no orbit, by the name above; nullptr when the set is usable.
const char* check_mean_anomaly_form(std::span<const double, 6> el);
const char* check_perihelion_form(std::span<const double, 5> el, double tp);
/// What a field named so must hold, for messages.
std::string fault_text(std::string_view field);
/// q, e, i, omega, Omega and the time from perihelion to the epoch from a checked a, e, i,
/// omega, Omega, M.
std::array<double, 6> perihelion_row(std::span<const double, 6> el);

/// Days in a month (1 to 12) of a Gregorian year.
int days_in_month(int year, int month);
/// Julian date (0h TT) of a packed epoch such as "K205V"; nothing for a text that is no date.
std::optional<double> packed_epoch(std::string_view text);
/// Readable designation from a packed one: "00001" -> "(1)", "A0001" -> "(100001)",
/// "K07Tf8A" -> "2007 TA418"; nothing for a text of neither form.
std::optional<std::string> unpacked_designation(std::string_view text);

}  // namespace celkit::catalogue

#endif
