#ifndef CELKIT_CELKIT_H
#define CELKIT_CELKIT_H

// Every public routine and global record of celkit.

#include "celkit/utilities.h"
#include "celkit/kepler.h"
#include "celkit/rotations.h"
#include "celkit/elements.h"

#endif
