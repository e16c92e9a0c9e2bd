#!/bin/sh
# Checks that AVX code in the plug-in can only run where the voice filter and oscillator batches
# chose their AVX2 kernels.
# Every function of the library that contains a VEX-encoded instruction (any ymm or zmm register,
# or a v-prefixed vector instruction, which AVX also uses on xmm registers) must carry "avx2" in
# its name. An inline function or template instantiation compiled in the AVX2 file under a name
# that other files also emit would be a weak symbol the linker may pick for the whole program,
# so processors without AVX2 would run it; that is what this catches. The library must contain
# AVX2 kernels at all, so a broken disassembly does not pass. MinGW's linker puts the tables of
# constructors and destructors (.ctors, .dtors: addresses, not code) among the code, where the
# disassembly reads them as instructions, sometimes as AVX ones: they are left out.
#
# The library shows what this link picked; given the library's object files too (separate or
# joined by ';'), the check also requires every code symbol the AVX2 objects (*Avx2*) export or
# share to carry "avx2", whichever copy a linker would pick; at least one of them must be an AVX2
# object, so a list that misses the kernels' library does not pass.
#
# Usage: tools/check-avx2-isolation.sh <ORV-Q-7.vst3 bundle, shared library or DLL> [object files]
# The tools are objdump and nm, or those named by OBJDUMP and NM (MinGW's for the Windows build).
# Exit codes: 0 clean, 1 violation, 77 objdump missing (skipped).
set -e
target="$1"
shift
if [ -d "$target" ]; then
  target=$(find "$target/Contents" -type f \( -name '*.so' -o -name '*.vst3' \) | head -n 1)
fi
[ -f "$target" ] || { echo "no library at '$1'" >&2; exit 1; }
OBJDUMP="${OBJDUMP:-objdump}"
NM="${NM:-nm}"
command -v "$OBJDUMP" > /dev/null || { echo "$OBJDUMP not found: skipped"; exit 77; }

listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
"$OBJDUMP" -d --no-show-raw-insn -C "$target" \
  | awk '/^[0-9a-f]+ <.*>:$/ { name = substr ($0, index ($0, "<") + 1); sub (/>:$/, "", name); next }
         name == ".ctors" || name == ".dtors" { next }
         /%[yz]mm[0-9]/ || /\tv[a-z0-9]+ .*%[xyz]mm[0-9]/ || /\tvzero(upper|all)/ \
           { if (! (name in seen)) { seen[name] = 1; print name } }' > "$listing"

kernels=$(grep -ci 'avx2' "$listing" || true)
strays=$(grep -vi 'avx2' "$listing" || true)
if [ -n "$strays" ]; then
  echo "functions with AVX instructions outside the AVX2 kernels:"
  echo "$strays"
  exit 1
fi

# Global, weak and unique code symbols of the AVX2 objects (local ones cannot stand in for others).
objects=0
for list in "$@"; do
  IFS=';'
  for object in $list; do
    unset IFS
    case "$object" in *Avx2*) ;; *) continue ;; esac
    objects=$((objects + 1))
    shared=$("$NM" -C --defined-only "$object" | awk '$2 ~ /^[TWui]$/' | grep -vi 'avx2' || true)
    if [ -n "$shared" ]; then
      echo "$object shares code symbols not named for AVX2:"
      echo "$shared"
      exit 1
    fi
  done
done

if [ $# -gt 0 ] && [ "$objects" -eq 0 ]; then
  echo "no AVX2 object (*Avx2*) among the object files given"
  exit 1
fi
if [ "$kernels" -eq 0 ]; then
  echo "no AVX2 kernel found in $target"
  exit 1
fi
echo "$kernels AVX2 kernel functions, no AVX instructions elsewhere; AVX2 objects checked: $objects"
