// InitialConditions.write's layouts for other programs, over the library's writers.

#include "initial_conditions_files.h"

#include <utility>

#include "celkit/error.h"
#include "celkit/initial_conditions_files.h"
#include "memory_stream.h"

namespace celkit::python {

namespace py = pybind11;

namespace {

// Runs a writer without the GIL; its faults become ValueError.
template <class Write>
void run(Write&& write) {
  try {
    py::gil_scoped_release unlocked;
    write();
  } catch (const celkit::Error& e) {
    throw py::value_error(e.what());
  }
}

// `bytes` to a path (made or replaced) or an open file; a text file gets them decoded.
void put(py::handle file, const py::bytes& bytes) {
  if (py::hasattr(file, "write")) {
    if (py::isinstance(file, py::module_::import("io").attr("TextIOBase"))) {
      file.attr("write")(bytes.attr("decode")("utf-8"));
    } else {
      file.attr("write")(bytes);
    }
    return;
  }
  const py::object opened = py::module_::import("builtins").attr("open")(file, "wb");
  try {
    opened.attr("write")(bytes);
  } catch (...) {
    opened.attr("close")();
    throw;
  }
  opened.attr("close")();
}

}  // namespace

bool write_layout(const InitialConditions& ic, py::handle file, const std::string& format) {
  using namespace pybind11::literals;
  if (!is_initial_conditions_layout(format)) return false;
  if (format == "csv" || format == "npz") {
    MemoryStream one;
    run([&] {
      if (format == "csv") {
        write_initial_conditions_csv(ic, one.file());
      } else {
        write_initial_conditions_npz(ic, one.file());
      }
    });
    put(file, one.close());
    return true;
  }
  if (py::hasattr(file, "write")) throw py::type_error(format + " writes two files: give the path of a folder");
  // Both files are made in memory first, so that a fault of the conditions writes nothing.
  MemoryStream first, second;
  const bool big_small = format == "big_small";
  run([&] {
    if (big_small) {
      write_initial_conditions_big_small(ic, first.file(), second.file());
    } else {
      write_initial_conditions_pl_tp(ic, format == "pl_tp_g1" ? PlTpUnits::g1 : PlTpUnits::k2, first.file(),
                                     second.file());
    }
  });
  const py::module_ os = py::module_::import("os");
  const py::object folder = os.attr("fspath")(file);
  os.attr("makedirs")(folder, "exist_ok"_a = true);
  const py::object join = os.attr("path").attr("join");
  put(join(folder, big_small ? "big.in" : "pl.in"), first.close());
  put(join(folder, big_small ? "small.in" : "tp.in"), second.close());
  return true;
}

}  // namespace celkit::python
