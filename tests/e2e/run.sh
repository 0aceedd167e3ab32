#!/usr/bin/env bash
# The end-to-end tests: needs the Windows build (Lumarin.exe, lumarin-batch.exe,
# the window probe). Screenshots land in build/e2e-screenshots/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
# Every test_*.py module here; or the modules and tests named as arguments.
if (($#)); then
  python3 -m unittest -v "$@"
else
  python3 -m unittest discover -v -s "$here" -p 'test_*.py'
fi
echo "screenshots: $(cd "$here/../.." && pwd)/build/e2e-screenshots"
