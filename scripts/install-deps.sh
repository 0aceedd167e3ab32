#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Lumarin need,
# and only those that are missing. Safe to run again: when everything is there
# it asks dpkg once and returns. Packages named as arguments are installed too
# (the full-size benchmarks ask for theirs so).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libbenchmark-dev libopencv-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 fonts-wine xvfb xdotool x11-utils xclip imagemagick fonts-ipafont
  zip unzip python3 python3-numpy locales
  libpng-dev libjpeg62-turbo-dev zlib1g-dev python3-pil python3-yaml
  libtiff-dev libgif-dev libwebp-dev pkg-config libdeflate-dev
  python3-numpy python3-scipy python3-skimage
  libheif-dev libjxl-dev libheif-examples libavif-bin libjxl-tools
  slurm-wlm munge parallel
  python3-dev python3-venv python3-pip python3-setuptools pybind11-dev python3-numpy
  python3-dask python3-distributed python3-zarr python3-pytest
  python3-opencv python3-scipy
  "$@"
)

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The cross compiler must use the posix thread model (std::thread, <mutex>).
if command -v update-alternatives >/dev/null; then
  for tool in x86_64-w64-mingw32-g++ x86_64-w64-mingw32-gcc; do
    if [[ -e /usr/bin/$tool-posix ]] && [[ "$(readlink -f /usr/bin/$tool)" != "/usr/bin/$tool-posix" ]]; then
      "${sudo_cmd[@]}" update-alternatives --set "$tool" "/usr/bin/$tool-posix" >/dev/null 2>&1 || true
    fi
  done
fi

# Wine takes the display language from LC_ALL, and hands X11 window titles
# without their Japanese when the glibc locale is missing: the window tests
# run in ja_JP.UTF-8 and en_US.UTF-8, so both are generated (once).
for loc in ja_JP en_US; do
  if ! locale -a 2>/dev/null | grep -qix "$loc.utf-\?8"; then
    "${sudo_cmd[@]}" localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
  fi
done
