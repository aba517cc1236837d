"""The Python package celkit, built by setuptools driving CMake from the project root."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cmake_build import run_setup  # noqa: E402

run_setup(__file__)
