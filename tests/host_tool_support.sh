# Shared by the host tool tests (sourced, not run).

# A copy of the plug-in for runs that must not harm the built one.
# copy_plugin <plugin> <folder>: copies the bundle or library into the folder (made here) under
# its own name. Sets `copy` to the copy, `copy_library` to its library file (the copy itself for
# a VST2 library, the file inside a bundle) and `copy_library_is` to how the tool names an output
# there ("the same file as", "a file inside").
copy_plugin() {
  mkdir -p "$2"
  copy="$2/$(basename "$1")"
  cp -R "$1" "$copy"
  if [ -d "$copy" ]; then
    copy_library=$(find "$copy" -type f -name '*.so' | head -n 1); copy_library_is="a file inside"
  else
    copy_library="$copy"; copy_library_is="the same file as"
  fi
  [ -n "$copy_library" ] || { echo "no library file in $copy"; exit 1; }
}

# ardour_scanner vst2|vst3 <plug-in>: sets `library` to the plug-in's library file (the file inside
# a bundle) and `scanner` to Debian ardour's scanner for the format, which makes an instance of the
# plug-in; `scanner` stays empty for a sanitizer build, which only a host built with the same
# sanitizers can load. Fails where ardour is not installed.
ardour_scanner() {
  library="$2"
  [ -d "$2" ] && library=$(find "$2" -type f -name '*.so' | head -n 1)
  scanner=""
  if ! nm -D "$library" | grep -q __asan_init; then
    case "$1" in
      vst2) scanner=/usr/lib/ardour7/ardour-vst-scanner ;;
      vst3) scanner=/usr/lib/ardour7/ardour-vst3-scanner ;;
    esac
    [ -x "$scanner" ] || { echo "missing $scanner (package ardour)"; exit 1; }
  fi
}

# plays_in <log> <what>: fails unless the host tool's render whose output is in the log played
# sound (a peak above -40 dBFS) with no non-finite sample; <what> names the host it ran in.
plays_in() {
  grep -q '^non-finite samples: 0$' "$1" && awk '/^peak: / { exit !($2 > -40) }' "$1" \
    || { cat "$1"; echo "the plug-in did not play in $2"; exit 1; }
}

# with_file_limit <blocks or unlimited> <command> [<argument>...]: runs the command where no file
# may grow past that many blocks (of 512 bytes in this shell), as on a full disk: a write past it
# fails ("File too large") instead of killing the command.
with_file_limit() {
  (limit="$1"; shift; trap '' XFSZ; ulimit -f "$limit"; exec "$@")
}

# no_temporaries_left <folder> <what ran>: fails when writes into the folder left temporary files,
# the hidden ".NAME.<16 hex digits>.orvq7.saving" ones of the tool's writer or the framework's
# "NAME_temp<hex>" ones.
no_temporaries_left() {
  leftovers=$(find "$1" -maxdepth 1 \( -name '.*.saving' -o -name '*_temp*' \))
  [ -z "$leftovers" ] || { echo "$2 left temporary files: $leftovers"; exit 1; }
}

# wait_for_temporary <folder> <file name> <process>: waits until the process writes into a
# temporary file for that file in the folder (one with bytes in it) and prints its path. Fails when
# the process ends first or none comes within a minute.
wait_for_temporary() {
  for _ in $(seq 600); do
    found=$(find "$1" -maxdepth 1 \( -name ".$2.*.saving" -o -name "${2%.*}_temp*" \) -size +0 | head -n 1)
    [ -z "$found" ] || { echo "$found"; return 0; }
    kill -0 "$3" 2> /dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The rows of a table of byte sequences (non-utf8-bytes.txt) as "<yes|no> <hex byte>...", one a
# line: whether the sequence is UTF-8 text, and its bytes.
non_utf8_rows() {
  grep -v -e '^#' -e '^[[:space:]]*$' "$1" | while read -r valid rest; do
    line="$valid"
    for word in $rest; do
      case "$word" in [0-9a-f][0-9a-f]) line="$line $word" ;; *) break ;; esac
    done
    echo "$line"
  done
}

# bytes_of <hex byte>...: the bytes themselves.
# shellcheck disable=SC2059 # the byte's octal escape is the format
bytes_of() { for hex in "$@"; do printf "\\$(printf '%03o' "0x$hex")"; done; }

# escaped <text>: the text as the tool shows an argument that is not text in a message: printable
# ASCII as it is, every other byte as "\xNN".
escaped() {
  printf %s "$1" | od -A n -v -t u1 \
    | awk '{ for (i = 1; i <= NF; i++) printf ($i >= 32 && $i < 127 ? "%c" : "\\x%02x"), $i + 0 } END { print "" }'
}

# a_times <count>: that many "a", the plain text the byte sequences are tried before.
a_times() { printf "%$1s" '' | tr ' ' a; }

# run_expecting <status> <output file> <command> [<argument>...]: runs the command with its output
# and error output in the file and prints them (runs of 64 or more "a" shortened, so that 4 KB
# texts stay readable); fails unless the command ended with the status.
run_expecting() {
  expected="$1"; output="$2"; shift 2
  status=0
  "$@" < /dev/null > "$output" 2>&1 || status=$?
  sed 's/a\{64,\}/a...a/g' "$output"
  [ "$status" -eq "$expected" ] || { echo "exit status $status, not $expected"; exit 1; }
}

# said <output file> <text>: fails unless the file holds exactly that one line.
said() {
  [ "$(cat "$1")" = "$2" ] || { echo "expected exactly: $2" | sed 's/a\{64,\}/a...a/g'; exit 1; }
}
