// Constants for kernels: text constants files, the built-in table, and the kit's names.

#include "constants.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace celkit::kernel {

namespace {

// The values published with the current public planetary ephemerides (their GM text constants
// file), km^3/s^2.
constexpr std::array<std::pair<const char*, double>, 12> kBuiltin{{
    {"BODY1_GM", 22031.868551},
    {"BODY2_GM", 324858.592},
    {"BODY3_GM", 403503.235625},  // BODY399_GM + BODY301_GM, as the file gives it
    {"BODY4_GM", 42828.375816},
    {"BODY5_GM", 126712764.1},
    {"BODY6_GM", 37940584.8418},
    {"BODY7_GM", 5794556.4},
    {"BODY8_GM", 6836527.10058},
    {"BODY9_GM", 975.5},
    {"BODY10_GM", 132712440041.279419},
    {"BODY399_GM", 398600.435507},
    {"BODY301_GM", 4902.800118},
}};

// Used only when a source has no AU of its own.
constexpr double kAuKm = 149597870.7;
constexpr double kDay = 86400.0;

// The casts matter because std::isspace is undefined for negative char values. A carriage return
// counts as space, so lines ending in "\r\n" parse like the others.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// An assignment written with += leaves a blank and a plus sign in the text before the equals sign,
// and so is refused here.
bool is_name(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == '-' || c == '.')) return false;
  return true;
}

// The first number of a value text, D exponents read as E.
std::optional<double> first_number(std::string_view value) {
  value = trim(value);
  // Only the head of a list is read: "( 2.5D3, 7 )" loses its bracket, stops at the comma and
  // gives 2.5E3, which is 2500.
  if (!value.empty() && value.front() == '(') value = trim(value.substr(1));
  std::string number;
  for (const char c : value) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ')') break;
    number += (c == 'D' || c == 'd') ? 'E' : c;
  }
  if (number.empty()) return std::nullopt;
  char* end = nullptr;
  const double parsed = std::strtod(number.c_str(), &end);
  // The whole token must be a number: a quoted string or "12abc" gives no value, not a partial
  // one.
  if (end != number.c_str() + number.size()) return std::nullopt;
  return parsed;
}

}  // namespace

// A zero byte means binary. Without a \begindata marker the first line alone decides, so it must
// be an assignment such as "AU = 1.5"; an unmarked text that opens with a blank line is not
// recognised.
bool is_text_constants(std::span<const unsigned char> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.find('\0') != std::string_view::npos) return false;
  if (text.find("\\begindata") != std::string_view::npos) return true;
  const auto line = trim(text.substr(0, text.find('\n')));
  const auto equals = line.find('=');
  return equals != std::string_view::npos && is_name(trim(line.substr(0, equals))) &&
         first_number(line.substr(equals + 1)).has_value();
}

Constants parse_text_constants(std::string_view text) {
  Constants out;
  const bool marked = text.find("\\begindata") != std::string_view::npos;
  // Without markers each line counts as data; with them, whatever precedes the first \begindata is
  // skipped.
  bool data = !marked;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto line = trim(text.substr(0, end));
    // The text is advanced before the line is examined, so the `continue` below cannot repeat a
    // line. A last line without a newline leaves the text empty and ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.starts_with("\\begindata")) {
      data = true;
    } else if (line.starts_with("\\begintext")) {
      data = false;
    } else if (data) {
      const auto equals = line.find('=');
      // Continuation lines of a list have no equals sign and drop out here, so a value counts only
      // if its first number shares the line with the name.
      if (equals == std::string_view::npos) continue;
      const auto name = trim(line.substr(0, equals));
      const auto value = first_number(line.substr(equals + 1));
      // Repeated names are all kept, in file order.
      if (is_name(name) && value) out.emplace_back(std::string(name), *value);
    }
  }
  return out;
}

// The view refers to a static table and stays valid for the whole run.
std::span<const std::pair<const char*, double>> builtin_constants() { return kBuiltin; }

// The first match wins, so of two assignments to one name the earlier counts. Names must match
// exactly, case included.
std::optional<double> find(const Constants& constants, std::string_view name) {
  for (const auto& [n, v] : constants)
    if (n == name) return v;
  return std::nullopt;
}

Constants kit_constants(const Constants& source) {
  Constants out;
  const double au = find(source, "AU").value_or(kAuKm);
  // Turns km^3/s^2 into AU^3/day^2: seconds squared per day squared, over km^3 per AU^3. The
  // built-in Sun value of about 1.327e11 becomes about 2.959e-4.
  const double per = kDay * kDay / (au * au * au);
  constexpr std::array<std::pair<const char*, const char*>, 10> kNames{{{"GM1", "BODY1_GM"},
                                                                        {"GM2", "BODY2_GM"},
                                                                        {"GMB", "BODY3_GM"},
                                                                        {"GM4", "BODY4_GM"},
                                                                        {"GM5", "BODY5_GM"},
                                                                        {"GM6", "BODY6_GM"},
                                                                        {"GM7", "BODY7_GM"},
                                                                        {"GM8", "BODY8_GM"},
                                                                        {"GM9", "BODY9_GM"},
                                                                        {"GMS", "BODY10_GM"}}};
  out.emplace_back("AU", au);
  const auto earth = find(source, "BODY399_GM");
  const auto moon = find(source, "BODY301_GM");
  // The ratio needs both bodies, and the zero test avoids a division by zero; the built-in values
  // give about 81.3.
  if (earth && moon && *moon != 0.0) out.emplace_back("EMRAT", *earth / *moon);
  // A body the source lacks is left out, with no fallback to the built-in table, so callers must
  // expect missing names. GMB comes from BODY3_GM alone and is not summed from the Earth and the
  // Moon.
  for (const auto& [kit, kernel] : kNames)
    if (const auto gm = find(source, kernel)) out.emplace_back(kit, *gm * per);
  return out;
}

}  // namespace celkit::kernel
