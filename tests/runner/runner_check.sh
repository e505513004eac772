#!/usr/bin/env bash
# runner_check.sh <faults program> <1 when it has the leak checker, else 0>: the cases of a suite run in turn
# in one entry (tests/support/test_main.cpp) still fail one by one: a failed expectation, a crash, a case that
# outlasts its time and a leak found only at the process's end each fail by the case's name, the cases after
# them still run, and the passing cases do not fail. A list of passing cases passes, and a name the program
# does not have fails.
set -u
program=$1 leak_checker=${2:-1}
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
status=0
fail() { echo "runner_check: $*"; status=1; }

all=Faults.PassesFirst:Faults.FailsAnExpectation:Faults.Crashes:Faults.PassesAfterTheCrash:Faults.Hangs:Faults.Leaks:Faults.PassesLast
output=$("$program" --gtest_filter="$all" --cases_in_turn --case_timeout=3 2>&1)
code=$?
echo "$output"
[ "$code" = 1 ] || fail "the run of every case ended with $code, not 1"
failed=$(printf '%s\n' "$output" | sed -n 's/^case failed: \(Faults\.[A-Za-z]*\).*/\1/p' | sort | tr '\n' ' ')
expected="Faults.Crashes Faults.FailsAnExpectation Faults.Hangs "
[ "$leak_checker" = 1 ] && expected="${expected}Faults.Leaks "
[ "$failed" = "$expected" ] \
  || fail "the cases that failed: '$failed'"
for passing in PassesFirst PassesAfterTheCrash PassesLast; do
  printf '%s\n' "$output" | grep -q "^\[       OK \] Faults\.$passing " || fail "Faults.$passing did not run to its end"
done
printf '%s\n' "$output" | grep -q "^case failed: Faults.Hangs (still running after 3 s" || fail "no time limit named"

output=$("$program" --gtest_filter=Faults.PassesFirst:Faults.PassesLast --cases_in_turn 2>&1)
code=$?
[ "$code" = 0 ] || { echo "$output"; fail "two passing cases ended with $code"; }

output=$("$program" --gtest_filter=Faults.PassesFirst:Faults.NoSuchCase --cases_in_turn 2>&1)
code=$?
[ "$code" = 1 ] && printf '%s\n' "$output" | grep -q "^case failed: Faults.NoSuchCase" \
  || { echo "$output"; fail "a case the program does not have ended with $code"; }
exit $status
