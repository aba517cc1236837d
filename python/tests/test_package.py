"""The package as a whole: its stub agrees with the compiled module."""

import ast
import os
import re

import celkit


def stub_signatures():
    """Parameter names of every function and method of the stub, by qualified name."""
    with open(os.path.join(os.path.dirname(celkit.__file__), "_celkit.pyi")) as f:
        tree = ast.parse(f.read())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            found[node.name] = [a.arg for a in node.args.args]
        elif isinstance(node, ast.ClassDef):
            for item in node.body:
                properties = [d for d in getattr(item, "decorator_list", []) if getattr(d, "id", "") == "property"]
                if isinstance(item, ast.FunctionDef) and not properties:
                    found[f"{node.name}.{item.name}"] = [a.arg for a in item.args.args if a.arg != "self"]
    return found


def module_parameters(function):
    """Parameter names from the signature line pybind11 puts first in a docstring."""
    return [n for n in re.findall(r"(?:\(|, )(\w+): ", function.__doc__.splitlines()[0]) if n != "self"]


def test_the_stub_has_every_function_with_the_modules_parameters():
    stub = stub_signatures()
    compiled = {}
    for name in celkit.__all__:
        thing = getattr(celkit, name)
        if callable(thing) and type(thing).__name__ == "builtin_function_or_method":
            compiled[name] = module_parameters(thing)
        elif isinstance(thing, type) and not issubclass(thing, Exception):
            for attribute, member in vars(thing).items():
                if callable(member) and (not attribute.startswith("_")
                                         or attribute in ("__init__", "__enter__", "__exit__", "__len__")):
                    compiled[f"{name}.{attribute}"] = module_parameters(getattr(thing, attribute))
    assert {"elements_to_states", "Ephemeris.state", "InitialConditions.write"} <= compiled.keys()
    for name, parameters in compiled.items():
        assert name in stub, f"{name} is missing from the stub"
        if name.endswith("__exit__"):
            continue  # the module takes *args
        assert stub[name] == parameters, name


def test_version_is_the_projects():
    # The version CMake's project() declares, read from the source tree itself.
    top = os.path.join(os.path.dirname(__file__), "..", "..", "CMakeLists.txt")
    with open(top) as f:
        declared = re.search(r"project\(celkit VERSION ([0-9.]+)", f.read()).group(1)
    assert celkit.__version__ == declared
