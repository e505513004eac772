#!/usr/bin/env bash
# leftovers_check.sh <source folder>: the folders that the scripts keep in the temporary folder (scripts/leftovers)
# are removed once their owner has ended, and never while it lives or while its mark is being written: a
# script that starts beside another one's begun folder, whose mark held nothing yet, took that folder for a
# leftover and removed it under its owner.
set -u
root=$1
. "$root/scripts/leftovers"
work=$(mktemp -d "${TMPDIR:-/tmp}/leftovers-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "leftovers_check: $*" >&2; status=1; }
remove_plain() { rm -rf "$1"; }

# A process that has ended, and whose mark therefore names no running process.
sh -c 'exit 0' &
ended=$!
wait "$ended"

# Each case: a folder and the mark it holds, and whether remove_orphans keeps it.
mkdir "$work/vestrada-case.live" "$work/vestrada-case.ended" "$work/vestrada-case.begun" \
      "$work/vestrada-case.unmarked" "$work/vestrada-case.reused"
process_mark "$work/vestrada-case.live/.owner" $$
process_mark "$work/vestrada-case.ended/.owner" "$ended"
: >"$work/vestrada-case.begun/.owner"                                  # opened, its number not yet written
echo "$$ 1" >"$work/vestrada-case.reused/.owner"                      # this number, but of an earlier process
remove_orphans "$work/vestrada-case.*" remove_plain
for kept in live begun unmarked; do
  [ -d "$work/vestrada-case.$kept" ] || fail "the $kept folder was removed"
done
for removed in ended reused; do
  [ ! -e "$work/vestrada-case.$removed" ] || fail "the $removed folder was kept"
done

# A mark is whole once written and leaves nothing beside it.
folder=$(owned_folder "$work/vestrada-owned.XXXXXX") || fail "owned_folder failed"
if [ -n "${folder:-}" ]; then
  [ "$(marked_process "$folder/.owner")" = "$$" ] || fail "the mark of a new folder names not its owner"
  others=$(cd "$folder" && find . -mindepth 1 ! -name .owner)
  [ -z "$others" ] || fail "writing the mark left: $others"
fi

# Folders made while another script removes orphans over and over are all there for their owners.
( for i in $(seq 1 400); do remove_orphans "$work/vestrada-race.*" remove_plain; done ) &
remover=$!
made=()
for i in $(seq 1 200); do
  made+=("$(owned_folder "$work/vestrada-race.XXXXXX")")
done
wait "$remover"
for folder in "${made[@]}"; do
  [ -d "$folder" ] || fail "the folder $folder was removed while its owner lived"
done

exit "$status"
