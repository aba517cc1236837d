// Header constants: const_.

#include <cstring>

#include "celkit/ephemeris.h"
#include "reader.h"

// Loads the header before reading it, then copies it out. Names are six characters each,
// unterminated, so names needs 6 * count bytes.
void const_(char* names, double* values, double* span, std::int32_t& count) {
  celkit::ephem_detail::load_header_once();  // reads no data record

  count = ephhdr.ncon;
  for (int i = 0; i < 3; ++i) span[i] = ephhdr.ss[i];
  for (int k = 0; k < ephhdr.ncon; ++k) {
    std::memcpy(names + 6 * k, chrhdr.cnam[k].data(), 6);
    values[k] = ephhdr.cvals[k];
  }
}
