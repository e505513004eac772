#!/usr/bin/env bash
# leftovers_check.sh <source folder>: the folders that the scripts keep in the temporary folder (scripts/leftovers)
# are removed once their owner has ended, and never while it lives or while its mark is being written: a
# script that starts beside another one's begun folder, whose mark held nothing yet, took that folder for a
# leftover and removed it under its owner.
set -u
root=$1
. "$root/scripts/leftovers"
status=0
fail() { echo "leftovers_check: $*" >&2; status=1; }
remove_plain() { rm -rf "$1"; }
# The check's own folder is one of those folders: removed at its end, and by a watcher when the check is killed
# (ctest kills a check that runs out of time).
work=$(owned_folder "${TMPDIR:-/tmp}/leftovers-check.XXXXXX") || exit 1
watch_owner "$work" remove_plain
trap 'rm -rf "$work"' EXIT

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

# A mark is whole once written and leaves nothing beside it; it is read alike printed and into a variable.
folder=$(owned_folder "$work/vestrada-owned.XXXXXX") || fail "owned_folder failed"
if [ -n "${folder:-}" ]; then
  [ "$(marked_process "$folder/.owner")" = "$$" ] || fail "the mark of a new folder names not its owner"
  owner=''
  marked_process "$folder/.owner" owner && [ "$owner" = "$$" ] \
    || fail "the mark read into a variable names not its owner"
  others=$(cd "$folder" && find . -mindepth 1 ! -name .owner)
  [ -z "$others" ] || fail "writing the mark left: $others"
fi

# Folders made while another script removes orphans over and over, for as long as they are being made, are all
# there for their owners: the remover, started first, looks at each folder many times over while it is being
# made and marked (a look at a folder starts no process).
made_all=$work/made-all
( remove_orphans "$work/vestrada-race.*" remove_plain
  : >"$work/removing"
  while [ ! -e "$made_all" ] && [ -d "$work" ]; do  # and not past the check's end, however it ended
    remove_orphans "$work/vestrada-race.*" remove_plain
  done ) &
remover=$!
while [ ! -e "$work/removing" ] && kill -0 "$remover" 2>/dev/null; do
  sleep 0.01
done
made=()
for i in $(seq 1 40); do
  made+=("$(owned_folder "$work/vestrada-race.XXXXXX")")
done
: >"$made_all"
wait "$remover"
for folder in "${made[@]}"; do
  [ -d "$folder" ] || fail "the folder $folder was removed while its owner lived"
done

exit "$status"
