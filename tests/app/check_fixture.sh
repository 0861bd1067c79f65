#!/usr/bin/env bash
# `jellyfall --check` over the broken-content fixture: every problem on its own line with file and
# JSON path, the summary, and exit 1.
set -u
bin=$1
fixture=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
failures=0

"$bin" --check --assets "$fixture" >"$out" 2>&1
code=$?
[ $code = 1 ] || { echo "FAIL: exit code $code, expected 1"; failures=$((failures + 1)); }

while IFS= read -r line; do
    grep -qF -- "$fixture/$line" "$out" || { echo "FAIL: no line '$fixture/$line'"; failures=$((failures + 1)); }
done <<'LINES'
Prefabs/Unclosed.json: /: invalid JSON
Scenes/Menu.json: /objects/0/colour: unknown key 'colour'
Levels/5/Level.json: /children/1/components/0/thikness: unknown field 'thikness' of SoftBodyCollider
Levels/5/Level.json: /children/2/template: missing template "Prefabs/NoSuchThing"
Levels/5/Level.json: /children/3/components/1/friction: must lie between 0 and 10, not 50
Levels/2/Level.json: /: a level needs exactly one EmojiPlayer, this one has 0
Levels/3/Level.json: /: a level needs a FinishCheckpoint, this one has none
Levels/4/Level.json: /children/3: the checkpoint "Lost" at (0, -400) lies outside
Blueprints/Heavy.json: /mass: must lie between 0.001 and 1e+06, not -3
Sounds/Broken.json: /layers/0/wave: unknown value "kazoo"
LINES
grep -q "^checked 14 files: 13 errors in 8 files$" "$out" || { echo "FAIL: no summary line"; failures=$((failures + 1)); }
grep -q "Levels/1/Level.json\|Blueprints/Ball.json" "$out" && { echo "FAIL: a sound file is reported as broken"; failures=$((failures + 1)); }

if [ $failures -ne 0 ]; then
    echo "--- output:"; cat "$out"
fi
[ $failures -eq 0 ]
