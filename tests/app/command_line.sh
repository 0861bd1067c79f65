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

# --mute: the run goes as usual and leaves the stored sound switches alone.
mkdir -p "$data/m"
printf '{"SoundOn": {"type": "int", "value": 1}}\n' >"$data/m/prefs.json"
"$bin" --headless --mute --scene Game --frames 30 --data-dir "$data/m" >"$data/out" 2>&1
check "a muted run" 0 $?
grep -q '"SoundOn"' "$data/m/prefs.json" && ! grep -q '"MusicOn"' "$data/m/prefs.json" ||
    { echo "FAIL: --mute changed the sound settings"; failures=$((failures + 1)); }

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

# Hostile input scripts: bounded counts, and a folder is not a script.
printf '0 drag 100 500 400 500 2147483647\n' >"$data/long-drag.txt"
"$bin" --headless --frames 5 --data-dir "$data/f" --input "$data/long-drag.txt" >"$data/out" 2>&1
check "a drag of two billion frames is a bad input script" 2 $?
grep -q "long-drag.txt:1: the frame count 2147483647 is more than" "$data/out" || {
    echo "FAIL: the drag's error does not name the line and the bound:"; cat "$data/out"; failures=$((failures + 1)); }
"$bin" --headless --frames 5 --data-dir "$data/f" --input "$data" >"$data/out" 2>&1
check "a folder given as the input script" 2 $?
grep -q "is a folder, not an input script" "$data/out" || { echo "FAIL: no message for the folder"; failures=$((failures + 1)); }

# Outputs that cannot be made are found before the run (2), or fail it when they fail during it (1).
"$bin" --headless --frames 30 --data-dir "$data/g" --screenshot 30:"$data/late.png" >"$data/out" 2>&1
check "a screenshot past --frames" 2 $?
"$bin" --headless --frames 30 --data-dir "$data/g" --screenshot 5:"$data/no-folder/s.png" >"$data/out" 2>&1
check "a screenshot into a missing folder" 2 $?
grep -q "there is no folder $data/no-folder" "$data/out" || { echo "FAIL: no message for the folder"; failures=$((failures + 1)); }
"$bin" --headless --frames 30 --data-dir "$data/g" --record "$data/no-folder/r.txt" >"$data/out" 2>&1
check "a recording into a missing folder" 2 $?
"$bin" --headless --frames 30 --data-dir "$data/g" --record /dev/full >"$data/out" 2>&1
check "a recording onto a full disk" 1 $?
grep -q "Cannot write the recording to /dev/full (No space left on device)" "$data/out" || {
    echo "FAIL: the full disk is not reported:"; cat "$data/out"; failures=$((failures + 1)); }
# A file size limit of 4 KiB makes the picture's write fail part way (the signal it raises is ignored).
(trap '' XFSZ; ulimit -f 4; exec "$bin" --headless --scene Demo --frames 30 --data-dir "$data/h" \
    --screenshot 29:"$data/big.png") >"$data/out" 2>&1
check "a screenshot whose write fails" 1 $?
[ -e "$data/big.png" ] && { echo "FAIL: a part of the failed screenshot was left"; failures=$((failures + 1)); }

# A run that is killed keeps the frames it recorded, and they play back.
"$bin" --headless --scene Demo --frames 100000000 --data-dir "$data/k" --input "$data/drag.txt" \
    --record "$data/killed.txt" >"$data/out" 2>&1 &
pid=$!
for _ in $(seq 600); do
    [ -f "$data/killed.txt" ] && [ "$(grep -c ' dt ' "$data/killed.txt")" -ge 100 ] && break
    sleep 0.1
done
kill -KILL $pid 2>/dev/null
wait $pid 2>/dev/null
recorded=$(grep -c ' dt ' "$data/killed.txt")
if [ "$recorded" -lt 100 ]; then
    echo "FAIL: a killed run left $recorded recorded frames"; failures=$((failures + 1))
else
    passes=$((passes + 1))
fi
"$bin" --headless --scene Demo --frames 60 --data-dir "$data/l" --input "$data/killed.txt" >"$data/out" 2>&1
check "the recording of a killed run plays back" 0 $?

# --reset removes the progress and the events and nothing else, and only once the player agrees.
fill() { mkdir -p "$1/Screenshots" && for f in prefs.json analytics.jsonl notes.txt Screenshots/a.png; do echo x >"$1/$f"; done; }
kept() { # folder, then "gone" or "kept" for prefs.json and analytics.jsonl
    local want=$2 f
    for f in prefs.json analytics.jsonl; do
        if { [ "$want" = gone ] && [ -e "$1/$f" ]; } || { [ "$want" = kept ] && [ ! -e "$1/$f" ]; }; then
            echo "FAIL: $1/$f should be $want"; failures=$((failures + 1)); return
        fi
    done
    [ -e "$1/notes.txt" ] && [ -e "$1/Screenshots/a.png" ] || { echo "FAIL: --reset deleted other files in $1"; failures=$((failures + 1)); return; }
    passes=$((passes + 1))
}
fill "$data/r1"
"$bin" --reset --data-dir "$data/r1" </dev/null >"$data/out" 2>&1
check "--reset without a terminal and without --yes" 2 $?
grep -q -- "--yes" "$data/out" || { echo "FAIL: the refusal does not name --yes"; failures=$((failures + 1)); }
kept "$data/r1" kept
"$bin" --reset --yes --data-dir "$data/r1" </dev/null >"$data/out" 2>&1
check "--reset --yes" 0 $?
kept "$data/r1" gone
"$bin" --reset --yes --data-dir "$data/r1" </dev/null >"$data/out" 2>&1
check "--reset --yes with nothing to delete" 0 $?
mkdir -p "$data/r3/prefs.json"
"$bin" --reset --yes --data-dir "$data/r3" </dev/null >"$data/out" 2>&1
check "--reset with a folder named prefs.json" 1 $?
[ -d "$data/r3/prefs.json" ] || { echo "FAIL: --reset removed a folder"; failures=$((failures + 1)); }
"$bin" --yes --headless --frames 1 --data-dir "$data/r1" >"$data/out" 2>&1
check "--yes without --reset" 2 $?
for answer in n "" y; do
    fill "$data/r2"
    printf '%s\n' "$answer" | script -qec "'$bin' --reset --data-dir '$data/r2'" /dev/null >"$data/out" 2>&1
    check "--reset on a terminal answered '$answer'" 0 $?
    grep -q "Delete the progress and events in $data/r2? \[y/N\]" "$data/out" || {
        echo "FAIL: --reset on a terminal did not ask:"; cat "$data/out"; failures=$((failures + 1)); }
    if [ "$answer" = y ]; then kept "$data/r2" gone; else kept "$data/r2" kept; fi
done
# The content root is found from the program's own folder, whatever the current folder is.
(cd "$data" && "$bin" --headless --scene Boot --frames 2 --data-dir "$data/c" >"$data/out" 2>&1)
check "the built game runs from another folder" 0 $?
place() { # folder: the program linked (or copied) there, as an install would put it
    mkdir -p "$1" && { ln "$bin" "$1/jellyfall" 2>/dev/null || cp "$bin" "$1/jellyfall"; }
}
place "$data/inst/games"
mkdir -p "$data/inst/share/games"
ln -s "$(dirname "$bin")/assets" "$data/inst/share/games/jellyfall"
"$data/inst/games/jellyfall" --headless --scene Boot --frames 2 --data-dir "$data/d" >"$data/out" 2>&1
check "the installed layout finds the share folder" 0 $?
place "$data/bare"
"$data/bare/jellyfall" --headless --scene Boot --frames 2 --data-dir "$data/e" >"$data/out" 2>&1
check "no content folder anywhere" 1 $?
grep -q "looked at $data/bare/assets, $data/share/games/jellyfall" "$data/out" ||
    { echo "FAIL: the error does not name every place looked at:"; cat "$data/out"; failures=$((failures + 1)); }

"$bin" --help >"$data/out" 2>&1
check "help" 0 $?
for flag in --headless --scene --level --frames --input --record --screenshot --data-dir --assets --size --mute --dev \
    --check --reset --yes --render-icon; do
    grep -q -- "$flag" "$data/out" || { echo "FAIL: --help does not document $flag"; failures=$((failures + 1)); }
done

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
