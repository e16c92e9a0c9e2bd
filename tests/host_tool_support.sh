# Shared by the host tool tests (sourced, not run): a copy of the plug-in for runs that must not
# harm the built one.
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
