#include <cmath>
#include <cstring>

#include "celkit/constants.h"
#include "celkit/records.h"
#include "celkit/utilities.h"
#include "text/fixed_fields.h"

namespace {

using celkit::detail::fixed_field;
using celkit::detail::RecordSource;

constexpr int kWidth = 131;      // columns of an element record
constexpr int kNameArea = 29;    // columns searched for the body's name
constexpr int kNameLength = 9;   // characters of the body-name field
constexpr int kFileLength = 30;  // characters of the file-name field

void decode(const char* record, double* elements, const RecordSource& source) {
  const double a = fixed_field(record, 36, 10, 7, source);
  const double e = fixed_field(record, 46, 9, 7, source);
  const double i = fixed_field(record, 56, 8, 5, source);
  const double node = fixed_field(record, 65, 9, 5, source);
  const double peri = fixed_field(record, 75, 9, 5, source);
  const double n = std::pow(a, -1.5) * celkit::gauss_k;
  double m;
  if (record[84] == 'M') {
    const double m0 = fixed_field(record, 86, 9, 5, source);
    const double t0 = fixed_field(record, 96, 9, 1, source);
    m = n * (celkit::j2000 - t0) + m0 * celkit::degree9;
  } else {
    const double year = fixed_field(record, 85, 2, 0, source);
    const double month = fixed_field(record, 87, 2, 0, source);
    const double day = fixed_field(record, 89, 8, 5, source);
    const double perihelion = jd(1900.0 + year, month, day);
    m = n * (celkit::j2000 - perihelion);
  }
  elements[0] = a;
  elements[1] = e;
  elements[2] = i * celkit::degree9;
  elements[3] = peri * celkit::degree9;
  elements[4] = node * celkit::degree9;
  elements[5] = nula2pi(m);
}

}  // namespace

void decode_elmts(const char* record, double* elements) {
  decode(record, elements, RecordSource{nullptr, 0, "decode_elmts"});
}

void read_elmts(const char* file, const char* name, double* elements, const std::int32_t& count) {
  using celkit::detail::LineRead;
  char path[kFileLength + 1];
  const auto f = celkit::detail::open_named(file, kFileLength, path);
  if (!f) return;

  char line[kWidth];
  long number = 0;
  auto next = [&] {
    const LineRead r = celkit::detail::read_record(f.get(), line, kWidth);
    if (r == LineRead::ok) ++number;
    if (r == LineRead::failure) celkit::detail::report_read_failure();
    return r == LineRead::ok;
  };

  // The header: lines holding BEGIN, then one line more, none of them searched.
  do {
    if (!next()) return;
  } while (celkit::detail::contains(line, kWidth, "BEGIN", 5));

  // The key: the significant part of the name and the character after it. A name that fills
  // the whole field is followed by a blank, as if the field went on.
  char key[kNameLength + 1];
  const std::int32_t used = length(name, kNameLength);
  std::memcpy(key, name, static_cast<std::size_t>(used));
  key[used] = used < kNameLength ? name[used] : ' ';

  for (std::int32_t found = 0; found < count;) {
    if (!next()) return;
    if (celkit::detail::contains(line, kNameArea, key, used + 1)) {
      decode(line, elements, RecordSource{path, number, "read_elmts"});
      ++found;
    }
  }
}
