/*
 * Hands state_from_elements the square root of the two bodies' summed parameters.
 */
#include "pv1.h"

#include <cmath>

#include "celkit/constants.h"
#include "celkit/elements.h"

void pv1(const double* el, double* r, double* v, const double& m) {
  celkit::state_from_elements(el, r, v, std::sqrt(m + celkit::k2_decimal));
}
