#!/usr/bin/env bash
# with_cups_check.sh <source folder>: scripts/with-cups gives each run a printer and a PDF folder of its own.
# Two runs one after the other each find in their folder exactly the file of the job they printed, though
# cups-pdf numbers the jobs of every new server from 1 and the user's own PDF folder holds a file of that name;
# the file is named by the job's title; and a run leaves neither its folder nor its printer configuration.
set -u
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/with-cups-check.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "with_cups_check: $*" >&2; status=1; }

# What the user's PDF folder would hold from an earlier run: a file of the name the next job gets.
export HOME=$work/home
mkdir -p "$HOME/PDF"
echo "not this run's" >"$HOME/PDF/Vestrada_Check-job_1.pdf"

print_one() { # print_one <run>: prints a page titled "Vestrada Check" and records what the run's folder held
  "$root/scripts/with-cups" bash -c '
    folder=$(printf "%s" "$VESTRADA_PDF_FOLDER" | sed "s|^Z:||; s|\\\\|/|g")
    echo "$folder" >"'"$work"'/folder-$0"
    printf "%%!PS\n/Helvetica findfont 20 scalefont setfont 72 700 moveto (page of run %s) show showpage\n" "$0" \
      | lp -t "Vestrada Check" >/dev/null || exit 1
    for i in $(seq 1 600); do
      file=$(ls "$folder" 2>/dev/null)
      [ -n "$file" ] && pdfinfo "$folder/$file" >/dev/null 2>&1 && break
      sleep 0.2
    done
    ls "$folder" >"'"$work"'/files-$0"
    pdftotext "$folder/$file" - 2>/dev/null >"'"$work"'/text-$0"' "$1" || fail "run $1 failed"
}

for run in 1 2; do
  print_one "$run"
  files=$(cat "$work/files-$run" 2>/dev/null)
  [ "$files" = "Vestrada_Check-job_1.pdf" ] || fail "run $run found [$files] in its folder, not its own job's file"
  grep -q "page of run $run" "$work/text-$run" 2>/dev/null || fail "run $run's file holds another job's text"
  folder=$(cat "$work/folder-$run" 2>/dev/null)
  [ -n "$folder" ] && [ ! -e "$folder" ] || fail "run $run left its folder $folder"
done
[ "$(cat "$work/folder-1")" != "$(cat "$work/folder-2")" ] || fail "both runs printed into one folder"
[ "$(cat "$HOME/PDF/Vestrada_Check-job_1.pdf")" = "not this run's" ] || fail "a run wrote into the user's PDF folder"
for run in 1 2; do
  folder=$(cat "$work/folder-$run")
  run_folder=${folder%/pdf}
  [ ! -e "/etc/cups/cups-pdf-vestrada-${run_folder##*.}.conf" ] || fail "run $run left its printer configuration"
done
exit $status
