#include "arrays.h"

#include <cmath>
#include <new>
#include <string>

namespace celkit::python {

using namespace pybind11::literals;

std::string shape_text(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t k = 0; k < a.ndim(); ++k) {
    if (k > 0) text += ", ";
    text += std::to_string(a.shape(k));
  }
  return text + (a.ndim() == 1 ? ",)" : ")");
}

Doubles as_doubles(py::handle value, const char* what) {
  // Quantities, times and datetimes are converted or refused (celkit/_conventions.py), never
  // taken as bare numbers.
  py::object given = py::reinterpret_borrow<py::object>(value);
  const std::string module = py::str(value.get_type().attr("__module__"));
  if (module.starts_with("astropy") || module == "datetime")
    given = py::module_::import("celkit._conventions").attr("plain")(value, what);
  // numpy's own conversion, so that lists, scalars and arrays of any layout are taken as numpy
  // takes them; then only real numbers go on.
  const py::module_ numpy = py::module_::import("numpy");
  const py::array any = numpy.attr("asarray")(given);
  const char kind = any.dtype().kind();
  if (kind == 'M') {
    throw py::type_error(std::string(what) +
                         ": a datetime64 has no time scale; give an astropy Time (with its scale), taken as "
                         "its TDB Julian date, or a Julian date");
  }
  if (kind != 'f' && kind != 'i' && kind != 'u') {
    throw py::type_error(std::string(what) + " must hold real numbers, not dtype " +
                         py::str(any.dtype()).cast<std::string>());
  }
  // numpy makes the float64 copy, so that a copy too large for memory raises numpy's
  // MemoryError; array_t::ensure would return a null array with the error cleared.
  const py::object converted = numpy.attr("asarray")(any, "dtype"_a = "float64", "order"_a = "C");
  Doubles doubles = Doubles::ensure(converted);
  if (!doubles) throw std::bad_alloc();
  return doubles;
}

Doubles as_rows_of_six(py::handle value, const char* what) {
  Doubles rows = as_doubles(value, what);
  const bool one = rows.ndim() == 1 && rows.shape(0) == 6;
  const bool many = rows.ndim() == 2 && rows.shape(1) == 6;
  if (!one && !many) {
    throw py::value_error(std::string(what) + " must have shape (n, 6) or (6,), not " + shape_text(rows));
  }
  return rows;
}

Doubles new_doubles(const std::vector<py::ssize_t>& shape) { return Doubles(shape); }

Doubles new_doubles_like(const py::array& array) {
  return new_doubles(std::vector<py::ssize_t>(array.shape(), array.shape() + array.ndim()));
}

void scale_angle_columns(std::span<double> rows, double factor) {
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (k % 6 >= 2) rows[k] *= factor;
  }
}

std::vector<py::ssize_t> shape_with(const py::array& array, py::ssize_t extra) {
  std::vector<py::ssize_t> shape(array.shape(), array.shape() + array.ndim());
  shape.push_back(extra);
  return shape;
}

void check_date(double jd, const char* what) {
  if (std::isfinite(jd)) return;
  throw py::value_error(std::string(what) + ", not " + (std::isnan(jd) ? "nan" : jd > 0 ? "inf" : "-inf"));
}

py::str fs_text(const std::string& text) {
  auto decoded = py::reinterpret_steal<py::str>(
      PyUnicode_DecodeFSDefaultAndSize(text.data(), static_cast<py::ssize_t>(text.size())));
  if (!decoded) throw py::error_already_set();
  return decoded;
}

unsigned thread_count(long threads) {
  if (threads < 0) throw py::value_error("threads must be 0 (every core) or more, not " + std::to_string(threads));
  return static_cast<unsigned>(threads);
}

}  // namespace celkit::python
