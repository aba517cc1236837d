#ifndef CELKIT_CELKIT_H
#define CELKIT_CELKIT_H

// Every public routine and global record of celkit.

#include "celkit/ephemeris.h"
#include "celkit/integrators.h"
#include "celkit/kepler_objects.h"
#include "celkit/precession.h"
#include "celkit/textio.h"
#include "celkit/utilities.h"
#include "celkit/kepler.h"
#include "celkit/rotations.h"
#include "celkit/elements.h"

#endif
