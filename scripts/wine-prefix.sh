#!/usr/bin/env bash
# Makes the project's private Wine prefix (build/wineprefix, or
# $LUMARIN_WINEPREFIX) when it is missing: initialised without download
# prompts, with the Japanese fonts of the user interface replaced by the IPA
# fonts of Debian's fonts-ipafont. Does nothing when the prefix is ready.
# With LUMARIN_WINE_DESKTOP=WIDTHxHEIGHT every program of the prefix runs in
# one virtual desktop of that size (title bars drawn by Wine; the end-to-end
# tests use their own prefix for this). With LUMARIN_WINE_DPI=N the prefix's
# screen has N dots per inch (the dialogs' test at 144 uses a prefix of its own).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

stamp=$WINEPREFIX/.lumarin-ready-2

# Wine's own fonts (Marlett draws the caption buttons) are looked for in the
# prefix; Debian's fonts-wine installs them elsewhere.
copy_wine_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  [[ -d $fonts && -d /usr/share/wine/fonts ]] || return 0
  for f in /usr/share/wine/fonts/*.ttf; do
    [[ -e $fonts/$(basename "$f") ]] || cp "$f" "$fonts/"
  done
}

if [[ -f $stamp ]]; then
  copy_wine_fonts
  exit 0
fi

mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
wineserver -w

# Font replacements, as a UTF-16 .reg file: the face names are Japanese.
reg=$(mktemp --suffix=.reg)
python3 - "$reg" "${LUMARIN_WINE_DESKTOP:-}" "${LUMARIN_WINE_DPI:-}" <<'PY'
import sys
rows = {
    "ＭＳ Ｐゴシック": "IPAPGothic",
    "ＭＳ ゴシック": "IPAGothic",
    "MS Shell Dlg": "IPAPGothic",
    "MS Shell Dlg 2": "IPAPGothic",
    "MS UI Gothic": "IPAPGothic",
    "Tahoma": "IPAPGothic",
}
text = "Windows Registry Editor Version 5.00\r\n\r\n"
text += "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"
for face, target in rows.items():
    text += f'"{face}"="{target}"\r\n'
# Wine substitutes "MS Shell Dlg" by Tahoma before replacements apply; point
# the dialog font straight at the Japanese face.
text += "\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n"
text += '"MS Shell Dlg"="IPAPGothic"\r\n"MS Shell Dlg 2"="IPAPGothic"\r\n'
# Without a window manager (Xvfb), managed windows make Wine wait for one on
# every hide and destroy; unmanaged windows don't.
text += "\r\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\r\n" + '"Managed"="N"\r\n'
desktop = sys.argv[2] if len(sys.argv) > 2 else ""
if desktop:
    text += "\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n" + '"Desktop"="Default"\r\n'
    text += "\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n" + f'"Default"="{desktop}"\r\n'
dpi = sys.argv[3] if len(sys.argv) > 3 else ""
if dpi:
    text += "\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n" + f'"LogPixels"=dword:{int(dpi):08x}\r\n'
    text += ("\r\n[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts]\r\n"
             + f'"LogPixels"=dword:{int(dpi):08x}\r\n')
open(sys.argv[1], "wb").write(b"\xff\xfe" + text.encode("utf-16-le"))
PY
wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
wineserver -w
rm -f "$reg"
copy_wine_fonts
touch "$stamp"
