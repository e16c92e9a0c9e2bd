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
