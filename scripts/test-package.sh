#!/usr/bin/env bash
# The release as a Windows user gets it: builds Lumarin-X.Y.Z-win64.zip,
# checks what it holds and that the programs need no DLL beyond Windows' own,
# unpacks it into a fresh folder and a fresh Wine prefix, and starts both
# programs from there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake --build --preset windows --target package >/dev/null
zip=$(ls -t build/windows/package/Lumarin-*-win64.zip | head -n 1)
echo "package: $zip"

docs="ImageProcessing.html ImageProcessing-en.html Readme.txt Readme-en.txt"
expected="$docs LICENSE.txt Lumarin.exe lumarin-batch.exe sample.bmp"
actual=$(unzip -Z1 "$zip" | sort | tr '\n' ' ' | sed 's/ $//')
if [[ "$actual" != "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ' | sed 's/ $//')" ]]; then
  echo "test-package: the zip holds '$actual', expected '$expected'" >&2
  exit 1
fi
# The help in both languages, byte for byte as committed (the Readmes keep
# their BOM and CRLF line ends).
for doc in $docs; do
  unzip -p "$zip" "$doc" | cmp -s - "app/docs/$doc" || { echo "test-package: $doc in the zip differs from app/docs/$doc" >&2; exit 1; }
done

for exe in Lumarin.exe lumarin-batch.exe; do
  dlls=$(unzip -p "$zip" "$exe" >"build/windows/package/$exe.check" && x86_64-w64-mingw32-objdump -p "build/windows/package/$exe.check" | awk '/DLL Name:/ {print tolower($3)}')
  rm -f "build/windows/package/$exe.check"
  for dll in $dlls; do
    case $dll in
      kernel32.dll | user32.dll | gdi32.dll | comdlg32.dll | shell32.dll | shlwapi.dll | comctl32.dll | \
        advapi32.dll | msvcrt.dll | ole32.dll | oleaut32.dll | windowscodecs.dll | api-ms-win-*) ;;
      *) echo "test-package: $exe needs $dll, which a clean Windows does not have" >&2; exit 1 ;;
    esac
  done
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work/Lumarin"
export LUMARIN_WINEPREFIX=$work/prefix
"$root/scripts/wine-prefix.sh"
source "$root/scripts/wine-env.sh"
# The checks below read lumarin-batch's and the window's Japanese.
export LUMARIN_LANG=ja LC_ALL=ja_JP.UTF-8

cd "$work/Lumarin"
info=$(wine lumarin-batch.exe info sample.bmp | tr -d '\r')
grep -q "ファイル名： sample.bmp" <<<"$info" || { echo "test-package: lumarin-batch info printed '$info'" >&2; exit 1; }
shot=$root/build/screenshots/package.png
mkdir -p "$(dirname "$shot")"
"$root/scripts/with-display.sh" bash -c '
  wine Lumarin.exe sample.bmp & pid=$!
  for _ in $(seq 150); do xdotool search --name "^Lumarin - sample.bmp$" >/dev/null 2>&1 && break; sleep 0.2; done
  found=$(xdotool search --name "^Lumarin - sample.bmp$" 2>/dev/null | head -n 1)
  sleep 1
  import -window root "$1"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  [[ -n $found ]]' _ "$shot" || { echo "test-package: the unpacked Lumarin.exe showed no window" >&2; exit 1; }
# The other formats come from Windows' own imaging component: a PNG written
# and read back in the fresh prefix, with nothing shipped for it. (After the
# window: COM started here without a display would keep the prefix's
# desktop from showing one.)
png=$work/sample-check.png
wine lumarin-batch.exe convert sample.bmp "$(winepath -w "$png")" >/dev/null
info=$(wine lumarin-batch.exe info "$(winepath -w "$png")" | tr -d '\r')
grep -q "ビットの深さ： 24" <<<"$info" || { echo "test-package: PNG round trip gave '$info'" >&2; exit 1; }
wineserver -w  # let the prefix's server save and stop before the prefix goes

echo "package test passed; screenshot: $shot"
