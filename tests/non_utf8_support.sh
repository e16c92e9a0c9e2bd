# Shared by the tests that hand the plug-in or the host tool names that are not UTF-8 (sourced,
# not run). The rows come from non-utf8-bytes.txt; like the C++ tests, each places its bytes
# between "x" and "yyy" and is tried with and without 4 KB of plain text after it.

non_utf8_table="$(cd "$(dirname "$0")" && pwd)/non-utf8-bytes.txt"

# each_non_utf8_row <function>: calls `<function> <valid> <bytes> <what>` for every row, valid
# being yes or no and the bytes as printf's octal escapes (\NNN...). A failing call ends the test.
each_non_utf8_row() {
  grep -v '^#' "$non_utf8_table" | while read -r valid rest; do
    [ -n "$valid" ] || continue
    bytes="" what=""
    for word in $rest; do
      if [ -z "$what" ] && printf '%s' "$word" | grep -qE '^[0-9a-f]{2}$'; then
        bytes="$bytes$(printf '\\%03o' "0x$word")"
      else
        what="$what $word"
      fi
    done
    "$1" "$valid" "$bytes" "${what# }" || exit 1
  done
}

# The tails tried after every row: none, and 4 KB.
non_utf8_tails="0 4096"

# plain_text <bytes>: that many bytes of plain text.
plain_text() { [ "$1" -eq 0 ] || printf "%$1s" '' | tr ' ' a; }

# plain_folders <bytes>: a path of plain folders of about that many bytes ("/aaa.../aaa...", 250
# bytes a name), for file-system names, which may not be longer than 255 bytes each.
plain_folders() {
  n=0
  while [ "$n" -lt "$1" ]; do printf '/%s' "$(plain_text 250)"; n=$((n + 251)); done
}
