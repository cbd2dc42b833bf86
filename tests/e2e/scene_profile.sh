#!/bin/bash
# --scene-profile on a copy of the demo GameData: the title, the battle on
# the 100 x 100 stage entered and left twice, and every menu scene; each is
# built (built=1), every memory point is reported with well-formed figures
# (a resident size, and a peak no lower than it), and the run ends with 0.
# The sizes themselves are for `make startup-profile` to report, not judged
# here.
set -u
QUOLIS=$1
GAMEDATA=$2
WORK=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$GAMEDATA/Stage/Stage.Dat" ] || fail "no demo GameData at $GAMEDATA"
rm -rf "$WORK" && mkdir -p "$WORK" || fail "scratch folder"
cp -r "$GAMEDATA" "$WORK/GameData" || fail "copy of the GameData"
"$QUOLIS" --headless --fixed-step --data "$WORK" --user-dir "$WORK/user" \
    --scene-profile 2 > "$WORK/out" 2>&1 || { cat "$WORK/out"; fail "the profile exited with an error"; }
out="$WORK/out"
for point in title battle-1-built battle-1-left battle-2-built battle-2-left end; do
    grep -Eq "^memory-report point=$point rss_kb=[0-9]+ peak_kb=[0-9]+$" "$out" \
        || { cat "$out"; fail "no memory figures at $point"; }
done
[ "$(grep -c '^scene-report scene=battle built=1 ' "$out")" = 2 ] || { cat "$out"; fail "the battle was not built twice"; }
[ "$(grep -c '^scene-report scene=hub-after-battle built=1 ' "$out")" = 2 ] || { cat "$out"; fail "the hub did not follow each battle"; }
for scene in hub status levelup fusion regen discard stageevent; do
    grep -Eq "^scene-report scene=$scene built=1 leave_ms=[0-9.]+ build_ms=[0-9.]+ " "$out" \
        || { cat "$out"; fail "the $scene scene was not built"; }
done
! grep -q 'built=0' "$out" || { cat "$out"; fail "a scene failed to build"; }
grep -E '^(memory|scene)-report ' "$out" | grep -oE 'rss_kb=[0-9]+ peak_kb=[0-9]+' |
    awk -F'[= ]' '$2 <= 0 || $4 < $2 { print; bad = 1 } END { exit bad }' \
    || { cat "$out"; fail "a memory figure is not a resident size under its peak"; }
grep '^scene-report scene=battle' "$out" | head -1
