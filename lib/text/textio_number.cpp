// Characters of the F, E and D fields, correctly rounded.
//
// The digits are those of the double's exact binary value rounded to the digits shown, ties to
// even. For the magnitudes that state vectors and masses take, they come from exact 128-bit
// integer arithmetic (the double times a power of ten, rounded); other values go through
// std::to_chars with a precision, which gives the same digits by a slower road.

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "textio_internal.h"

namespace celkit::text::detail {
namespace {

__extension__ typedef unsigned __int128 u128;  // g++ and clang offer it on 64-bit targets

// 10^0 .. 10^22: m 10^22 < 2^53 2^73.1 stays inside 128 bits.
constexpr int kMaxScale = 22;
constexpr std::array<u128, kMaxScale + 1> kPow10 = [] {
  std::array<u128, kMaxScale + 1> p{};
  p[0] = 1;
  for (int i = 1; i <= kMaxScale; ++i) p[i] = p[i - 1] * 10;
  return p;
}();

// "00" to "99".
constexpr std::array<char, 200> kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[2 * static_cast<std::size_t>(i)] = static_cast<char>('0' + i / 10);
    t[2 * static_cast<std::size_t>(i) + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

void four_digits(char* out, std::uint32_t v) {
  std::memcpy(out, &kPairs[2 * (v / 100)], 2);
  std::memcpy(out + 2, &kPairs[2 * (v % 100)], 2);
}

void eight_digits(char* out, std::uint32_t v) {
  four_digits(out, v / 10000);
  four_digits(out + 4, v % 10000);
}

// The last count (<= 20) digits of n, with leading zeros. The three blocks have no
// dependence on one another, unlike a digit-by-digit loop. Writes 20 characters to out, those
// after the count digits being scratch, so that the copy has a fixed length.
void digits(char* out, std::uint64_t n, unsigned count) {
  char t[40] = {};
  four_digits(t, static_cast<std::uint32_t>(n / 10000000000000000u));
  eight_digits(t + 4, static_cast<std::uint32_t>(n / 100000000 % 100000000));
  eight_digits(t + 12, static_cast<std::uint32_t>(n % 100000000));
  std::memcpy(out, t + 20 - count, 20);
}

// Doubles nearest to 10^-325 .. 10^308 (approximately: they only steer a first guess).
constexpr int kPowersBias = 325;
constexpr std::array<double, 325 + 309> kPowers = [] {
  std::array<double, 325 + 309> p{};
  p[kPowersBias] = 1.0;
  for (int i = 1; i <= 308; ++i) p[kPowersBias + i] = p[kPowersBias + i - 1] * 10.0;
  for (int i = 1; i <= 325; ++i) p[kPowersBias - i] = p[kPowersBias - i + 1] / 10.0;
  return p;
}();

// round(|x| 10^k), ties to even, for finite x and 0 <= k <= 22: false when the product does
// not fit in 128 bits (only for |x| beyond 2^74 or so), which the callers avoid.
bool scaled_round(double x, int k, u128& n) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
  const int field = static_cast<int>(bits >> 52 & 0x7ff);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int q = -1074;  // x = m 2^q
  if (field != 0) {
    m |= std::uint64_t{1} << 52;
    q = field - 1075;
  }
  const u128 p = static_cast<u128>(m) * kPow10[static_cast<std::size_t>(k)];
  if (q >= 0) {
    if (q >= 64 || (p >> (127 - q)) != 0) return false;
    n = p << q;
    return true;
  }
  const int s = -q;
  if (s >= 128) {  // p < 2^127, so p 2^-s < 1/2
    n = 0;
    return true;
  }
  const u128 whole = p >> s;
  const u128 rest = p - (whole << s);
  const u128 half = static_cast<u128>(1) << (s - 1);
  n = whole + ((rest > half || (rest == half && (whole & 1) != 0)) ? 1 : 0);
  return true;
}

// The d digits (d <= 19) of |x| != 0 in the form 0.ddd 10^e: n (exactly d digits) and e.
// False when the road through 128-bit integers does not apply.
bool exponent_digits(double x, unsigned d, std::uint64_t& n, int& e) {
  if (d > 19) return false;
  const int field = static_cast<int>(std::bit_cast<std::uint64_t>(x) >> 52 & 0x7ff);
  if (field == 0) return false;  // subnormal
  // floor(log10 |x|) is e10 or e10 + 1, with e10 = floor(e2 log10 2) for e2 = floor(log2 |x|);
  // a comparison with the nearest double to 10^(e10 + 1) tells which, but for values within
  // rounding of that power, where the scaling below corrects it.
  const int e2 = field - 1023;
  int e10 = (e2 * 78913) >> 18;
  if (e10 + 1 < static_cast<int>(kPowers.size()) - kPowersBias && std::fabs(x) >= kPowers[e10 + 1 + kPowersBias]) ++e10;
  // Scale so that the integer part has d digits; with e10 one off, or a rounding that
  // carries into d + 1 digits, scale once more.
  const u128 high = kPow10[d];
  const u128 low = kPow10[d - 1];
  int k = static_cast<int>(d) - 1 - e10;
  for (int tries = 0; tries < 3; ++tries) {
    u128 v;
    if (k < 0 || k > kMaxScale || !scaled_round(x, k, v)) return false;
    if (v >= high) {
      --k;
    } else if (v < low) {
      ++k;
    } else {
      n = static_cast<std::uint64_t>(v);
      e = static_cast<int>(d) - k;
      return true;
    }
  }
  return false;
}

std::size_t stars(char* out, unsigned w) {
  std::memset(out, '*', w);
  return w;
}

// NaN, Infinity or -Infinity; the short forms Inf and -Inf where the long one does not fit.
std::size_t edit_special(char* out, double x, unsigned w) {
  std::string_view s;
  if (std::isnan(x)) {
    s = "NaN";
  } else {
    s = std::signbit(x) ? "-Infinity" : "Infinity";
    if (s.size() > w) s = std::signbit(x) ? "-Inf" : "Inf";
  }
  if (s.size() > w) return stars(out, w);
  std::memcpy(out, s.data(), s.size());
  return s.size();
}

// Fw.d as "[-]ddd.ddd" ("[-]ddd." when d = 0).
std::size_t edit_fixed(char* out, double x, unsigned w, unsigned d) {
  char* end;
  u128 v;
  if (d <= 19 && std::fabs(x) < 1e15 && scaled_round(x, static_cast<int>(d), v) && v < (static_cast<u128>(1) << 64)) {
    // The digits of round(|x| 10^d), at least d + 1 of them, with the point before the last d.
    const std::uint64_t n = static_cast<std::uint64_t>(v);
    unsigned count = d + 1;
    while (count < 20 && n >= kPow10[count]) ++count;
    const unsigned integer = count - d;
    char* o = out;
    if (std::signbit(x)) *o++ = '-';
    digits(o, n / static_cast<std::uint64_t>(kPow10[d]), integer);
    o[integer] = '.';
    digits(o + integer + 1, n % static_cast<std::uint64_t>(kPow10[d]), d);
    end = o + count + 1;
  } else {
    end = std::to_chars(out, out + kNumberRoom, x, std::chars_format::fixed, static_cast<int>(d)).ptr;
    if (d == 0) *end++ = '.';
  }
  std::size_t n = static_cast<std::size_t>(end - out);
  if (n > w && d > 0) {
    // The zero before the point of a value below 1 is the one character that may go.
    const std::size_t zero = out[0] == '-' ? 1 : 0;
    if (out[zero] == '0' && out[zero + 1] == '.') {
      std::memmove(out + zero, out + zero + 1, n - zero - 1);
      --n;
    }
  }
  return n > w ? stars(out, w) : n;
}

// Ew.d and Dw.d: "[-]0.", d digits and the exponent.
std::size_t edit_exponent(char* out, double x, unsigned w, unsigned d, char letter) {
  const bool negative = std::signbit(x);
  const std::size_t full = (negative ? 1 : 0) + 2 + d + 4;
  if (full - 1 > w) return stars(out, w);
  char* o = out;
  if (negative) *o++ = '-';
  if (full <= w) *o++ = '0';
  *o++ = '.';

  int exponent = 0;
  std::uint64_t n;
  if (x == 0.0) {
    std::memset(o, '0', d);
  } else if (exponent_digits(x, d, n, exponent)) {
    digits(o, n, d);
  } else {
    // "[-]d.ddde[+-]xx" with d digits, a carry into the next power of ten already applied;
    // the exponent of the form 0.ddd is one higher.
    char sci[kNumberRoom];
    const char* const end =
        std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, static_cast<int>(d - 1)).ptr;
    const char* p = sci + (negative ? 1 : 0);
    o[0] = p[0];
    if (d > 1) std::memcpy(o + 1, p + 2, d - 1);
    const char* q = p + (d > 1 ? d + 1 : 1) + 1;  // past the 'e'
    const bool exponent_negative = *q++ == '-';
    for (; q < end; ++q) exponent = exponent * 10 + (*q - '0');
    exponent = (exponent_negative ? -exponent : exponent) + 1;
  }
  o += d;

  const unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  if (magnitude < 100) {
    *o++ = letter;
    *o++ = exponent < 0 ? '-' : '+';
  } else {
    // Three digits: the letter makes room for them.
    *o++ = exponent < 0 ? '-' : '+';
    *o++ = static_cast<char>('0' + magnitude / 100);
  }
  *o++ = static_cast<char>('0' + magnitude / 10 % 10);
  *o++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(o - out);
}

}  // namespace

std::size_t edit_number(char* out, double x, char kind, unsigned w, unsigned d) {
  if (!std::isfinite(x)) return edit_special(out, x, w);
  if (kind == 'F') return edit_fixed(out, x, w, d);
  return edit_exponent(out, x, w, d, kind);
}

}  // namespace celkit::text::detail
