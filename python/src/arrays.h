#ifndef CELKIT_PYTHON_ARRAYS_H
#define CELKIT_PYTHON_ARRAYS_H

// numpy arrays in and out of the module's functions: conversion of what a caller passes, shape
// checks, spans over the data.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace celkit::python {

namespace py = pybind11;

/// A C-contiguous array of doubles.
using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

/// `value` as a C-contiguous float64 array of its own shape, converted at most once. Integer
/// and floating dtypes are accepted; anything else (bool, complex, text, objects) raises
/// TypeError naming `what`, and ragged nesting ValueError.
Doubles as_doubles(py::handle value, const char* what);

/// `value` as rows of six doubles: shape (n, 6) or (6,). Raises ValueError naming `what` for any
/// other shape.
Doubles as_rows_of_six(py::handle value, const char* what);

/// The shape of `a` as Python prints it: "(3, 6)", "(6,)", "()".
std::string shape_text(const py::array& a);

/// A new, uninitialised float64 array of `shape`.
Doubles new_doubles(const std::vector<py::ssize_t>& shape);

/// A new, uninitialised float64 array of the shape of `array`.
Doubles new_doubles_like(const py::array& array);

/// Multiplies the angle columns (i, omega, Omega, M: the last four of each six) of rows of
/// orbital elements by `factor`, in place.
void scale_angle_columns(std::span<double> rows, double factor);

/// The shape of `array` followed by `extra`.
std::vector<py::ssize_t> shape_with(const py::array& array, py::ssize_t extra);

/// Nothing for a finite date; ValueError "<what>, not nan" (or inf, -inf) for any other, one
/// sentence in place of the ephemeris reader's line with its unreadable date fields.
void check_date(double jd, const char* what);

/// Text of the file system (a path, or a message holding one) as a str: bytes that are not
/// UTF-8 decoded with the file system's error handler, as os.fsdecode does.
py::str fs_text(const std::string& text);

/// The number of threads asked for: 0 (every core) or more; ValueError when negative.
unsigned thread_count(long threads);

inline std::span<const double> view(const Doubles& a) { return {a.data(), static_cast<std::size_t>(a.size())}; }
inline std::span<double> view_mutable(Doubles& a) { return {a.mutable_data(), static_cast<std::size_t>(a.size())}; }

}  // namespace celkit::python

#endif
