#!/usr/bin/env bash
# printer_seen.sh <wine-run> <printer_check.exe> <printer>: run beside the CUPS server of scripts/with-cups,
# answers whether the Wine of the build being tested shows a program the printer <printer>. The print tests
# wait minutes for each job's PDF file; they run only after this passed, so that a Wine that cannot print
# stops them at once. What it says when it fails is one line: which Wine, and the library it lacks where
# that is the cause (a Wine reaches CUPS through the CUPS library of its own architecture).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env"
run=$1 program=$2 printer=$3

bits=$(wine_bits_of "$program")
wine_use "$bits"
wine="the $bits-bit Wine ($VESTRADA_WINE_LOADER)"

# The printers' names, and wine-run's own line where the program failed.
output=$("$run" "$program" "$printer" 2>&1)
status=$?
[ "$status" = 0 ] && exit 0
if [ "$status" != 1 ]; then
  echo "printer check: $wine could not run $(basename "$program") (status $status): $(echo "$output" | paste -sd' ' -)"
  exit 1
fi
seen=$(echo "$output" | tr -d '\r' | grep -v '^wine-run: ' | paste -sd, - | sed 's/,/, /g')

# elf_architecture <file>: i386, amd64 or another ELF machine number; nothing for a file that is no ELF file.
elf_architecture() {
  [ "$(od -An -c -N4 "$1" 2>/dev/null | tr -d ' ')" = '177ELF' ] || return 1
  local machine
  machine=$(od -An -tu2 -j18 -N2 "$1" | tr -d ' ')
  case $machine in
    3) echo i386 ;;
    62) echo amd64 ;;
    *) echo "machine-$machine" ;;
  esac
}

# library_of <soname> <architecture>: the file of that architecture that the dynamic loader finds by the name.
library_of() {
  local path
  while read -r path; do
    [ "$(elf_architecture "$path")" = "$2" ] && { echo "$path"; return 0; }
  done < <(ldconfig -p | sed -n "s/^[[:space:]]*$1 (.*) => //p")
  return 1
}

architecture=$(elf_architecture "$(readlink -f "$VESTRADA_WINE_LOADER")")
if ! cups=$(library_of libcups.so.2 "$architecture"); then
  package=libcups2
  [ "$architecture" = "$(dpkg --print-architecture)" ] || package=libcups2:$architecture
  echo "printer check: $wine sees no printer \"$printer\": libcups.so.2 for $architecture is missing (package $package, which scripts/setup installs)"
elif lacking=$(ldd "$cups" 2>/dev/null | sed -n 's/^[[:space:]]*\([^ ]*\) => not found.*/\1/p' | paste -sd' ' -) \
     && [ -n "$lacking" ]; then
  echo "printer check: $wine sees no printer \"$printer\": its CUPS library $cups lacks $lacking"
else
  echo "printer check: $wine sees no printer \"$printer\" on the CUPS server ${CUPS_SERVER:-(none)}; it sees: ${seen:-none}"
fi
exit 1
