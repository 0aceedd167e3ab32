#!/usr/bin/env bash
# The end-to-end tests: needs the Windows build (Lumarin.exe, lumarin-batch.exe,
# the window probe). Screenshots land in build/e2e-screenshots/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$here"
python3 -m unittest -v test_lumarin "$@"
echo "screenshots: $(cd "$here/../.." && pwd)/build/e2e-screenshots"
