"""setuptools driving CMake: the build of the package celkit for `pip install` (see setup.py in
the project's root and in python/).

The extension is built by the project's own CMake files, in a folder of its own, with the
tests and benchmarks left out. The package folder CMake puts together (the module _celkit, the
pure-Python files, _version.py) goes into the wheel with the two shared libraries the module
links, beside it: the module is linked with the run path $ORIGIN, so it finds them there.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent.parent


def project_version():
    """The version CMake's project() declares."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(celkit VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        env = dict(os.environ)
        env.setdefault("CCACHE_BASEDIR", str(ROOT))
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCELKIT_BUILD_TESTS=OFF",
                     "-DCELKIT_BUILD_BENCH=OFF", f"-DPython3_EXECUTABLE={sys.executable}",
                     # The module's run path: its own folder, where the libraries go.
                     "-DCMAKE_BUILD_WITH_INSTALL_RPATH=ON", "-DCELKIT_PYTHON_INSTALL_DIR=lib",
                     "-DCMAKE_INSTALL_LIBDIR=lib/celkit"]
        if shutil.which("ccache"):
            configure += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        subprocess.run(configure, check=True, env=env)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "-j", jobs, "--target", "celkit_python"], check=True, env=env)

        package = build / "python" / "celkit"
        if not (package / "__init__.py").exists():
            sys.exit("celkit: CMake built no Python package (pybind11-dev, python3-dev and python3-numpy "
                     "are needed; scripts/setup.sh installs them)")
        target = Path(self.get_ext_fullpath(ext.name)).parent
        if target.exists():
            shutil.rmtree(target)
        shutil.copytree(package, target, ignore=shutil.ignore_patterns("__pycache__"))
        for soname in ("libcelkit.so.0", "libcelkit_ephem.so.0"):
            found = list(build.rglob(soname))
            if not found:
                sys.exit(f"celkit: {soname} was not built")
            shutil.copyfile(found[0], target / soname)  # the library itself, not the link


def run_setup(where):
    """setup() for the package, from the setup.py at `where` (the project root or python/)."""
    work = Path(os.environ.get("CELKIT_PIP_BUILD_DIR") or ROOT / "build" / "pip").resolve()
    work.mkdir(parents=True, exist_ok=True)
    setup(
        version=project_version(),
        packages=[],  # the package comes whole from the CMake build
        py_modules=[],
        ext_modules=[Extension("celkit._celkit", sources=[])],
        cmdclass={"build_ext": CMakeBuild},
        # Out of the source folders: under build/ (the CMake build's folder), or where
        # CELKIT_PIP_BUILD_DIR says.
        options={"build": {"build_base": str(work)}, "egg_info": {"egg_base": str(work)}},
        zip_safe=False,
    )
