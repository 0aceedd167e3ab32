# Sourced by the scripts that run Windows programs: the private Wine prefix
# under the build tree, quiet Wine, and no download prompts.
lumarin_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${LUMARIN_WINEPREFIX:-$lumarin_root/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
