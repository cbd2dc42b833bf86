#!/bin/bash
# The game in a real X server, driven as a player drives it: Xvfb (its own
# display), with openbox or with no window manager at all, the real program
# through SDL's X11 driver and Mesa's OpenGL, key and mouse input from the X
# server (XTEST through xdotool), checked with --trace and with captures of
# the X screen.
#
# x11_window.sh QUOLIS DATA DATPACK WORK CASE
#   DATA: the folder holding the demo GameData; CASE one of
#   keys        quick taps and a held key from the title into a new campaign
#               and the hub (no window manager), the hub's window title
#   fullscreen  F11 and Alt+Enter without a window manager
#   wm          with openbox: F11, Alt+Enter, a resize, focus lost and back,
#               closing the window asks the quit question
#   menu        the window menu with the mouse: 表示 → full screen and back,
#               a game speed (no window manager)
#   signals     SIGTERM, SIGINT and SIGHUP end the game at once, also while
#               the quit question is open
#   soak        X11_SOAK_SECONDS (600) of random X input with openbox: keys
#               tapped and held, clicks in the picture and the menu strip,
#               resizes, full screen, focus away and back; fails on a crash,
#               a sanitizer report or a game whose main thread stops running
# With PREVIEW=folder the captures are also written there as PNG.
set -u
QUOLIS=$1
DATA=$2
DATPACK=$3
WORK=$4
CASE=$5
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_lib.sh
. "$HERE/x11_lib.sh"

need_tools
[ "$CASE" = wm ] && need_tools openbox
[ -f "$DATA/GameData/Data/Data.Dat" ] || fail "no demo GameData in $DATA"
rm -rf "$WORK" && mkdir -p "$WORK" || fail "scratch folder"

# The title as the game's own back buffer shows it, from a headless run: the
# reference the window's picture is compared with.
make_reference() {
    "$QUOLIS" --headless --fixed-step --data "$DATA" --user-dir "$WORK/refuser" \
        --frames 300 --screenshot "299:$WORK/reference.png" > "$WORK/reference.out" 2>&1 ||
        fail "reference run: $(tail -n 5 "$WORK/reference.out")"
    convert "$WORK/reference.png" -depth 8 "ppm:$WORK/reference.ppm" || fail "convert"
    REFERENCE=$WORK/reference.ppm
}

# The title's picture, waited for after start: the logo (on a first start)
# and the fade-in are over once the picture matches.
title_started() {
    wait_title
    focus_game
}

case_keys() {
    start_x
    start_game keys
    title_started
    # Quick taps: → moves the title's cursor to はじめから, Space decides.
    tap Right
    tap space
    wait_trace '^trace [0-9]+ scene 1 -> 2$'
    # The prologue's story, read on by holding Space down (the game repeats
    # a held key itself) until the hub.
    xdotool keydown space
    poll "$X11_WAIT" trace_has '^trace [0-9]+ scene 2 -> 3$'
    local reached=$?
    xdotool keyup space
    [ $reached -eq 0 ] || fail "holding Space never led from the prologue to the hub"
    # The hub's window title.
    local title
    title=$(xprop -id "$GAME_WIN" _NET_WM_NAME | sed -n 's/.*= "\(.*\)"$/\1/p')
    [ "$title" = "クオーリス　Ver1.00" ] || fail "the hub's window title is '$title'"
    kill -TERM "$GAME_PID"
    wait_exit
    [ "$GAME_STATUS" -eq 143 ] || fail "SIGTERM in the hub: exit status $GAME_STATUS"
}

# toggle KEYS: full screen on with KEYS, checked, then off again, checked.
toggle() {
    local keys=$1 name=$2
    geometry
    local w=$WIN_W h=$WIN_H
    tap "$keys"
    poll "$X11_WAIT" size_is $SCREEN_W $SCREEN_H || fail "$name: the window does not cover the screen (${WIN_W}x${WIN_H})"
    expect_picture "$name-on"
    tap "$keys"
    poll "$X11_WAIT" size_is "$w" "$h" || fail "$name: the window is not back at ${w}x${h} (${WIN_W}x${WIN_H})"
    expect_picture "$name-off"
}

case_fullscreen() {
    make_reference
    start_x
    start_game fullscreen
    title_started
    expect_picture window
    toggle F11 f11
    toggle alt+Return altenter
    # Left full screen at the end: the next start is full screen and whole.
    tap F11
    poll "$X11_WAIT" size_is $SCREEN_W $SCREEN_H || fail "F11 again: not full screen"
    kill -TERM "$GAME_PID"
    wait_exit
    grep -qx 'FullScreen 1' "$WORK/user/Ini/Window.ini" || fail "full screen not kept in Window.ini"
    start_game fullscreen-again
    title_started
    poll "$X11_WAIT" size_is $SCREEN_W $SCREEN_H || fail "the second start is not full screen"
    expect_picture started-full
    kill -TERM "$GAME_PID"
    wait_exit
}

case_wm() {
    make_reference
    start_x openbox
    start_game wm
    title_started
    expect_picture wm-window
    # Maximised (the first start): full screen and back to maximised.
    toggle F11 wm-f11
    kill -TERM "$GAME_PID"
    wait_exit
    # Kept as a plain window of 900 x 700 for the next start.
    printf 'Width 900\nHeight 700\nX 50\nY 40\nMaximized 0\nFullScreen 0\nStretch 0\nSmooth 0\n' \
        > "$WORK/user/Ini/Window.ini"
    start_game wm-plain
    title_started
    poll "$X11_WAIT" size_is 900 700 || fail "the window did not open at 900x700 (${WIN_W}x${WIN_H})"
    toggle alt+Return wm-altenter
    # A resize through the window manager: wide, then tall.
    for size in "1000 400" "500 700"; do
        set -- $size
        xdotool windowsize "$GAME_WIN" "$1" "$2"
        poll "$X11_WAIT" size_is "$1" "$2" || fail "resize to $1x$2: ${WIN_W}x${WIN_H}"
        expect_picture "wm-resize-$1x$2"
    done
    # Closing the window (Alt+F4 through openbox) asks the quit question
    # (the modal window covers the picture); No keeps the game.
    quit_question
    tap n
    expect_picture wm-question-answered
    game_gone && fail "No to the quit question ended the game"
    # Focus lost: keys typed into another window do not reach the game;
    # with the focus back, they do.
    xmessage -name other "another window" &
    PIDS+=($!)
    local other
    poll "$X11_WAIT" eval 'other=$(xdotool search --onlyvisible --name "^other$" | head -n 1); [ -n "$other" ]' ||
        fail "no second window"
    xdotool windowactivate --sync "$other"
    poll "$X11_WAIT" eval '[ "$(xdotool getwindowfocus)" = "$other" ]' || fail "the other window has no focus"
    tap Right
    tap space
    focus_game
    tap Right
    tap space
    wait_trace '^trace [0-9]+ scene 1 -> 2$'
    # (Had the unfocused taps reached the game, its cursor would have gone
    # on to キーコンフィグ and the prologue never come.)
    # Closing again and Yes: the game ends normally.
    # (Y is answered until the question has come and taken it.)
    xdotool key alt+F4
    poll "$X11_WAIT" answer_yes || fail "Yes to the quit question did not end the game"
    wait_exit
    [ "$GAME_STATUS" -eq 0 ] || fail "quit by the question: exit status $GAME_STATUS"
}

# Alt+F4 (openbox closes the window) and the quit question shows: the
# picture is covered; the game goes on running.
quit_question() {
    xdotool key alt+F4
    poll "$X11_WAIT" picture_changed question || fail "no quit question after closing the window"
    game_gone && fail "closing the window ended the game without the question"
}
picture_changed() { ! picture_ok "$1"; }
answer_yes() {
    tap y
    sleep 0.5
    game_gone
}

# The window menu's titles in the strip, from a capture: LABELS holds
# "X0 X1" per title, left to right.
read_strip() {
    geometry
    capture strip
    LABELS=$(python3 "$HERE/strip_labels.py" "$WORK/strip.ppm" "$WIN_X" "$WIN_Y" "$WIN_W" "$STRIP")
    [ "$(wc -l <<< "$LABELS")" -eq 6 ]
}
# The middle of item K (from 0) of an open menu, below the strip: the menu's
# padding is 8 pixels, each item 16 pixels of text and 4 of spacing.
item_y() { echo $((8 + 8 + 20 * $1)); }
# click_menu N DY: opens the Nth title (1: システム … 6: 表示) with the mouse
# and clicks the item DY pixels below the strip.
click_menu() {
    local n=$1 dy=$2 x0 x1
    read -r x0 x1 <<< "$(sed -n "${n}p" <<< "$LABELS")"
    xdotool mousemove --window "$GAME_WIN" $(((x0 + x1) / 2)) $((STRIP / 2)) click 1
    sleep 0.3
    [ -n "${PREVIEW:-}" ] && capture "menu-open-$n"
    xdotool mousemove --window "$GAME_WIN" $((x0 + 12)) $((STRIP + dy)) click 1
}

case_menu() {
    make_reference
    start_x
    start_game menu
    title_started
    expect_picture menu-window
    poll "$X11_WAIT" read_strip || fail "the strip does not show six menu titles: $LABELS"
    geometry
    local w=$WIN_W h=$WIN_H
    # 表示 → フルスクリーン (its first item), and the same again to leave.
    click_menu 6 "$(item_y 0)"
    poll "$X11_WAIT" size_is $SCREEN_W $SCREEN_H || fail "表示 → フルスクリーン: ${WIN_W}x${WIN_H}"
    expect_picture menu-full
    poll "$X11_WAIT" read_strip || fail "no strip in full screen: $LABELS"
    click_menu 6 "$(item_y 0)"
    poll "$X11_WAIT" size_is "$w" "$h" || fail "表示 → フルスクリーン again: ${WIN_W}x${WIN_H}"
    expect_picture menu-back
    # ゲームスピード → 2.0倍 (the eighth item): kept in User.ini at exit.
    click_menu 3 "$(item_y 7)"
    sleep 0.5
    xdotool mousemove --window "$GAME_WIN" 400 400
    kill -TERM "$GAME_PID"
    wait_exit
    local user
    user=$("$DATPACK" decode-file "$WORK/user/Ini/UserE.ini" | tr '\n' ' ')
    grep -q 'GameSpeed 2 ' <<< "$user" || fail "the game speed chosen in the menu is not kept: $user"
}

case_signals() {
    start_x
    local sig status
    for sig in TERM:143 INT:130 HUP:129; do
        status=${sig#*:}
        sig=${sig%:*}
        start_game "sig$sig"
        title_started
        kill -"$sig" "$GAME_PID"
        wait_exit
        [ "$GAME_STATUS" -eq "$status" ] || fail "SIG$sig: exit status $GAME_STATUS, not $status"
        grep -q "ended by signal" "$GAME_ERR" || fail "SIG$sig: no word on stderr"
    done
}

# The soak's random input, one action at a time (RANDOM is seeded).
# The game's own keys (Space decides, B cancels, Z and C turn the view, D
# zooms, P starts) come most often; others now and then.
SOAK_KEYS=(Up Down Left Right space space b b z c d p Up Down Left Right space b
    Return Escape Tab x q 1 F1 F5 F11 alt+Return)
soak_action() {
    local r=$((RANDOM % 100)) k
    k=${SOAK_KEYS[RANDOM % ${#SOAK_KEYS[@]}]}
    # The window's size, read again now and then (resizes, full screen).
    if [ $((actions % 8)) -eq 0 ]; then
        geometry 2> /dev/null || return 0
    fi
    if [ $r -lt 55 ]; then
        tap "$k"
    elif [ $r -lt 70 ]; then
        # Held for up to half a second: the game's own repeat.
        xdotool keydown "$k"
        sleep "0.$((RANDOM % 5))"
        xdotool keyup "$k"
    elif [ $r -lt 85 ]; then
        xdotool mousemove --window "$GAME_WIN" $((RANDOM % WIN_W)) $((RANDOM % WIN_H)) \
            click $((RANDOM % 3 + 1))
    elif [ $r -lt 92 ]; then
        # A menu title of the strip, then perhaps one of its items.
        xdotool mousemove --window "$GAME_WIN" $((RANDOM % (WIN_W / 2))) $((STRIP / 2)) click 1
        sleep 0.2
        if [ $((RANDOM % 2)) -eq 0 ]; then
            xdotool mousemove --window "$GAME_WIN" $((RANDOM % (WIN_W / 2))) \
                $((STRIP + RANDOM % 200)) click 1
        else
            tap Escape
        fi
    elif [ $r -lt 95 ]; then
        # Where the key configuration window has its close button: the
        # window is modal and nothing else closes it.
        xdotool mousemove --window "$GAME_WIN" $((WIN_W / 2 + 247)) $((WIN_H / 2 + 188)) click 1
    elif [ $r -lt 98 ]; then
        xdotool windowsize "$GAME_WIN" $((320 + RANDOM % 960)) $((240 + RANDOM % 560)) 2> /dev/null
    else
        xdotool windowactivate --sync "$SOAK_OTHER" 2> /dev/null
        tap space Right
        focus_game
    fi
}
# The processor time of the game's main thread, in clock ticks.
main_thread_ticks() { awk '{print $14 + $15}' "/proc/$GAME_PID/task/$GAME_PID/stat" 2> /dev/null; }
sanitizer_report() { grep -Eq 'AddressSanitizer|LeakSanitizer|runtime error:' "$GAME_ERR"; }

case_soak() {
    local seconds=${X11_SOAK_SECONDS:-600} starts=0 ended_by_game=0 actions=0
    GAME_WIN=
    RANDOM=${X11_SOAK_SEED:-1}
    start_x openbox
    xmessage -name other "another window" &
    PIDS+=($!)
    poll "$X11_WAIT" eval 'SOAK_OTHER=$(xdotool search --onlyvisible --name "^other$" | head -n 1); [ -n "$SOAK_OTHER" ]' ||
        fail "no second window"
    local end=$((SECONDS + seconds)) check=$((SECONDS + 30)) ticks=-1 now_ticks
    while [ $SECONDS -lt $end ]; do
        if [ -z "$GAME_WIN" ] || game_gone; then
            if [ -n "$GAME_WIN" ]; then
                wait "$GAME_PID"
                local status=$?
                # The game may be quit from its own menu (and the question
                # answered by a random key): a normal end, started again.
                [ $status -eq 0 ] || fail "soak: the game ended with status $status after $actions actions"
                sanitizer_report && fail "soak: sanitizer report"
                ended_by_game=$((ended_by_game + 1))
            fi
            starts=$((starts + 1))
            start_game "soak$starts"
            focus_game
            ticks=-1
        fi
        soak_action
        actions=$((actions + 1))
        if [ $SECONDS -ge $check ]; then
            check=$((SECONDS + 30))
            # A picture of the moment, to look at afterwards.
            import -window root "png:$WORK/soak-$SECONDS.png" 2> /dev/null
            sanitizer_report && fail "soak: sanitizer report after $actions actions"
            # A running game draws every frame: its main thread always uses
            # some processor time in 30 s. One that uses none is stuck.
            now_ticks=$(main_thread_ticks)
            if [ -n "$now_ticks" ] && [ "$ticks" = "$now_ticks" ]; then
                describe_hang "soak$starts" >&2
                fail "soak: the game's main thread has not run for 30 s"
            fi
            ticks=${now_ticks:--1}
        fi
    done
    game_gone && fail "soak: the game ended at the last moment"
    kill -TERM "$GAME_PID"
    wait_exit
    [ "$GAME_STATUS" -eq 143 ] || fail "soak: SIGTERM at the end: exit status $GAME_STATUS"
    sanitizer_report && fail "soak: sanitizer report"
    echo "x11 soak: $seconds s, $actions actions, $starts starts ($ended_by_game ended by the game itself)," \
        "$(cat "$WORK"/soak*.out | grep -c ' scene ') scene changes"
}

case "$CASE" in
keys) case_keys ;;
fullscreen) case_fullscreen ;;
wm) case_wm ;;
signals) case_signals ;;
menu) case_menu ;;
soak) case_soak ;;
*) fail "unknown case $CASE" ;;
esac
echo "x11 $CASE: ok"
