#!/usr/bin/env bash
# Builds the .deb as `make package` does, unpacks it into a temporary root, checks where its files
# went, and runs the installed game headless from an empty folder: its start screen must be a picture.
set -u
src=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
passes=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { passes=$((passes + 1)); }

cd "$src" || exit 1
if ! { cmake --preset release >"$tmp/build.log" 2>&1 &&
    cmake --build --preset release -j6 --target jellyfall jellyfall_package_files >>"$tmp/build.log" 2>&1 &&
    cpack --config build/release/CPackConfig.cmake -B "$tmp/out" >>"$tmp/build.log" 2>&1; }; then
    cat "$tmp/build.log"
    echo "FAIL: the package does not build"
    exit 1
fi
deb=$(ls "$tmp"/out/jellyfall_*.deb)
root=$tmp/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb cannot unpack $deb"; exit 1; }

for f in usr/games/jellyfall usr/share/applications/jellyfall.desktop usr/share/man/man6/jellyfall.6.gz \
    usr/share/doc/jellyfall/copyright usr/share/doc/jellyfall/changelog.gz \
    usr/share/games/jellyfall/Scenes/Boot.json usr/share/games/jellyfall/Fonts/DejaVuSans.ttf \
    usr/share/games/jellyfall/Fonts/DejaVuSans-Bold.ttf usr/share/games/jellyfall/Fonts/NotoColorEmoji.ttf; do
    [ -s "$root/$f" ] && ok || fail "the package has no /$f"
done
for n in 16 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${n}x$n/apps/jellyfall.png
    if ! file "$icon" | grep -q "PNG image data, $n x $n, 8-bit/color RGBA"; then
        fail "the ${n}x$n icon is not a $n x $n RGBA PNG: $(file "$icon")"
    elif [ "$(python3 "$here/png_colours.py" "$icon")" -lt 20 ]; then
        fail "the ${n}x$n icon is nearly blank"
    elif [ "$(python3 "$here/png_colours.py" --corner "$icon")" != 0 ]; then
        fail "the ${n}x$n icon has no transparent ground"
    else
        ok
    fi
done
grep -q '^Categories=Game;ArcadeGame;$' "$root/usr/share/applications/jellyfall.desktop" && ok ||
    fail "the menu entry is not in Game;ArcadeGame;"
man=$(gzip -dc "$root/usr/share/man/man6/jellyfall.6.gz")
grep -q '^\.B \\-\\-reset$' <<<"$man" && grep -q '^\.B \\-\\-render\\-icon SIZE PATH$' <<<"$man" && ok ||
    fail "the manual page does not list the options of --help"
file "$root/usr/games/jellyfall" | grep -q ", stripped" && ok || fail "the packaged game is not stripped"
! grep -qF "$src/" "$root/usr/games/jellyfall" && ok || fail "the packaged game holds a path of the source tree $src"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libbullet libstdc++6; do
    grep -q "$p" <<<"$depends" && ok || fail "the package does not depend on $p: $depends"
done
if command -v lintian >/dev/null; then
    lintian "$deb" >"$tmp/lintian.txt" 2>&1 && ok || { fail "lintian reports errors:"; cat "$tmp/lintian.txt"; }
fi

# Far from the source tree, with a home of its own, as a user would start it.
mkdir -p "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere" || exit 1
HOME=$tmp/home XDG_DATA_HOME=$tmp/home/.local/share "$root/usr/games/jellyfall" --headless --frames 60 \
    --screenshot 59:"$tmp/start.png" >"$tmp/run.log" 2>&1
code=$?
if [ $code -ne 0 ]; then
    fail "the installed game exits with $code:"; cat "$tmp/run.log"
else
    colours=$(python3 "$here/png_colours.py" "$tmp/start.png")
    [ "$colours" -ge 100 ] && ok || fail "the start screen has $colours colours: it is blank"
    ! grep -q "the content bundle has no font" "$tmp/run.log" && ok ||
        fail "the installed game did not find its fonts in the bundle: $(grep font "$tmp/run.log")"
fi
[ -e "$tmp/home/.local/share/Jellyfall/jellyfall/prefs.json" ] && ok ||
    fail "the game kept no preferences in its per-user folder: $(find "$tmp/home" -type f)"
[ -z "$(ls -A "$tmp/elsewhere")" ] && ok || fail "the game wrote into the folder it was started from"

echo "$passes passed, $failures failed"
[ $failures -eq 0 ]
