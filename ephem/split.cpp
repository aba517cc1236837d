// Whole and fractional parts of a date value: split.

#include "celkit/ephemeris.h"
#include "reader.h"

void split(const double& value, double* parts) { celkit::ephem_detail::split_value(value, parts); }
