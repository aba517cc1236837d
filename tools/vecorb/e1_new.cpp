/*
 * Leaves the state-to-elements conversion to celkit, supplying mu.
 */
#include "e1_new.h"

#include "celkit/constants.h"
#include "celkit/elements.h"

void e1_new(const double* r, const double* v, double* el, const double& m) {
  // Relative motion depends on both masses, hence the sum.
  celkit::elements_from_state(r, v, el, m + celkit::k2_decimal);
}
