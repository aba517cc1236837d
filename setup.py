"""The Python package celkit, built by setuptools driving CMake (python/cmake_build.py)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "python"))
from cmake_build import run_setup  # noqa: E402

run_setup(__file__)
