# Builds lumarin._lumarin with the repository's own CMake (the option
# LUMARIN_BUILD_PYTHON), so that the module is compiled with the flags of
# lumarin-batch and links the same libraries. Needs the checkout around this
# folder: pip install --no-build-isolation ./python
import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    match = re.search(r"project\(Lumarin VERSION ([0-9.]+)", text)
    if not match:
        raise RuntimeError("the version is not in the top-level CMakeLists.txt")
    return match.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if not (ROOT / "CMakeLists.txt").is_file():
            raise RuntimeError("lumarin builds from its repository: install ./python from a checkout")
        out_dir = Path(self.get_ext_fullpath(ext.name)).resolve().parent
        build_dir = Path(self.build_temp).resolve() / "cmake"
        build_dir.mkdir(parents=True, exist_ok=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "6")
        subprocess.run(
            ["cmake", "-S", str(ROOT), "-B", str(build_dir), "-G", "Ninja",
             "-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_COMPILER=g++",
             "-DLUMARIN_BUILD_TESTS=OFF", "-DLUMARIN_BUILD_PYTHON=ON",
             f"-DPython_EXECUTABLE={sys.executable}", f"-DPYTHON_EXECUTABLE={sys.executable}",
             f"-DLUMARIN_PYTHON_OUTPUT_DIR={out_dir}"],
            check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "_lumarin", "-j", jobs],
                       check=True)


setup(
    version=project_version(),
    ext_modules=[CMakeExtension("lumarin._lumarin")],
    cmdclass={"build_ext": CMakeBuild},
)
