#ifndef CELKIT_CELKIT_H
#define CELKIT_CELKIT_H

// Every public routine and global record of celkit. A C program gets the C routines and
// records only; the C++ face (namespace celkit) needs C++20.

#include "celkit/constants.h"
#include "celkit/elements.h"
#include "celkit/ephemeris.h"
#include "celkit/integrators.h"
#include "celkit/kepler.h"
#include "celkit/kepler_objects.h"
#include "celkit/nutation.h"
#include "celkit/planetary.h"
#include "celkit/precession.h"
#include "celkit/preliminary_orbits.h"
#include "celkit/records.h"
#include "celkit/rotations.h"
#include "celkit/sidereal.h"
#include "celkit/utilities.h"

#ifdef __cplusplus
#include "celkit/body_names.h"
#include "celkit/bulk_conversions.h"
#include "celkit/ephemeris_file.h"
#include "celkit/error.h"
#include "celkit/initial_conditions.h"
#include "celkit/initial_conditions_files.h"
#include "celkit/orbits.h"
#include "celkit/textio.h"
#endif

#endif
