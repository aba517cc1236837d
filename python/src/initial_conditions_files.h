#ifndef CELKIT_PYTHON_INITIAL_CONDITIONS_FILES_H
#define CELKIT_PYTHON_INITIAL_CONDITIONS_FILES_H

// InitialConditions.write's layouts for other programs: csv, npz, pl_tp, pl_tp_g1, big_small.

#include <pybind11/pybind11.h>

#include <string>

#include "celkit/initial_conditions.h"

namespace celkit::python {

/// Writes `ic` in the layout `format` names to `file` and returns true; false, writing nothing,
/// when `format` names no layout (it is then a format of icbuild's text).
///
/// csv and npz go to a path or an open file (csv: text or binary; npz: binary); the pairs go
/// into a folder, made if missing. OSError for a file that cannot be written, ValueError for
/// conditions the layout cannot hold (a name with a comma in CSV, an unknown date in big.in).
bool write_layout(const InitialConditions& ic, pybind11::handle file, const std::string& format);

}  // namespace celkit::python

#endif
