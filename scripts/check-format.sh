#!/usr/bin/env bash
# check-format.sh [--fix]: every C++ file of the project (product, tests,
# benchmarks, fuzz targets) as clang-format writes it with the committed
# .clang-format. Lists the files that differ and fails; --fix rewrites them.
# Generated tables (*.inc) are left as their generators write them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
  echo "check-format: these files differ from clang-format's layout (bash scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  clang-format "${bad[0]}" | diff -u "${bad[0]}" - | head -n 40 >&2 || true
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format writes them"
