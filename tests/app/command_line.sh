#!/usr/bin/env bash
# Runs the game binary the way the README and CI do and checks exit codes and error lines.
set -u
bin=$1
fixtures=$2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
failures=0
passes=0

check() { # name expected-code actual-code
    if [ "$2" = "$3" ]; then
        passes=$((passes + 1))
    else
        echo "FAIL: $1: exit code $3, expected $2"
        failures=$((failures + 1))
    fi
}

"$bin" --headless --scene Boot --frames 30 --data-dir "$data/a" >"$data/out" 2>&1
check "boot scene runs headless" 0 $?

"$bin" --headless --scene Boot --frames 2 --data-dir "$data/b" --assets "$fixtures/broken" >"$data/out" 2>&1
code=$?
[ $code -ne 0 ] && code=nonzero
check "a template with an unknown field stops the start" nonzero $code
errors=$(grep -c '^E ' "$data/out")
if [ "$errors" != 1 ] || ! grep -q "Boot.json: /objects/0/colour: unknown key 'colour'" "$data/out"; then
    echo "FAIL: expected one error line naming file and field, got:"; cat "$data/out"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi

"$bin" --headless --frobnicate >"$data/out" 2>&1
check "an unknown flag is a usage error" 2 $?
grep -q "unknown option '--frobnicate'" "$data/out" || { echo "FAIL: no message for the unknown flag"; failures=$((failures + 1)); }

printf '0 touch sideways 0 1 2\n' >"$data/bad.txt"
"$bin" --headless --frames 5 --data-dir "$data/c" --input "$data/bad.txt" >"$data/out" 2>&1
check "a bad input script is a usage error" 2 $?
grep -q "bad.txt:1:" "$data/out" || { echo "FAIL: the script error does not name the line"; failures=$((failures + 1)); }

# A recorded run played back gives the same frames.
printf '5 drag 100 600 400 300 20\n40 click 270 480\n' >"$data/drag.txt"
"$bin" --headless --scene Demo --frames 60 --data-dir "$data/d" --input "$data/drag.txt" --record "$data/rec.txt" \
    --screenshot 59:"$data/first.png" >"$data/out" 2>&1
check "a recorded run" 0 $?
"$bin" --headless --scene Demo --frames 60 --data-dir "$data/e" --input "$data/rec.txt" \
    --screenshot 59:"$data/again.png" >"$data/out" 2>&1
check "its replay" 0 $?
if [ ! -s "$data/first.png" ] || ! cmp -s "$data/first.png" "$data/again.png"; then
    echo "FAIL: the replay of a recording does not give the same last frame"
    failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
grep -q "^0 dt " "$data/rec.txt" || { echo "FAIL: the recording has no frame times"; failures=$((failures + 1)); }

"$bin" --help >"$data/out" 2>&1
check "help" 0 $?
for flag in --headless --scene --level --frames --input --record --screenshot --data-dir --assets --size --dev; do
    grep -q -- "$flag" "$data/out" || { echo "FAIL: --help does not document $flag"; failures=$((failures + 1)); }
done

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
