#!/bin/sh
# The Windows binaries need nothing but Windows' own DLLs (the C++ runtime, winpthread and the image
# libraries are linked in), the plug-ins export their format's entry points, and the VST3 bundle
# has the Windows layout.
#   dll_imports.sh <objdump> <vst3 bundle> <vst2 dll> <host exe>
set -e
objdump="$1"; bundle="$2"; vst2="$3"; host="$4"
fail() { echo "FAILED: $*"; exit 1; }
vst3="$bundle/Contents/x86_64-win/ORV-Q-7.vst3"
[ -f "$vst3" ] || fail "no module at $vst3"

# DLLs that every 64-bit Windows has in its system folder.
system_dlls="advapi32 comctl32 comdlg32 crypt32 d2d1 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme version winhttp wininet winmm
ws2_32 wsock32"
for file in "$vst3" "$vst2" "$host"; do
  imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sed 's/\.dll$//')
  [ -n "$imports" ] || fail "$file lists no imports"
  echo "$(basename "$file"): $(echo $imports)"
  for dll in $imports; do
    echo "$system_dlls" | tr ' ' '\n' | grep -qx "$dll" || fail "$(basename "$file") imports $dll.dll, which Windows does not have"
  done
done

exports() { "$objdump" -p "$1" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p'; }
for name in GetPluginFactory InitDll ExitDll; do
  exports "$vst3" | grep -qx "$name" || fail "the VST3 module does not export $name"
done
exports "$vst2" | grep -qx VSTPluginMain || fail "the VST2 DLL does not export VSTPluginMain"
echo "imports: system DLLs only; entry points exported"
