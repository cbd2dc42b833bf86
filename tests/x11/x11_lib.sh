# Shared pieces of the real-window tests: an Xvfb server of its own (a free
# display number chosen by the server), optionally openbox, the game through
# SDL's X11 driver and Mesa's software OpenGL, input through XTEST (xdotool)
# and captures of the X screen (ImageMagick import).
#
# Every wait polls for what it waits for (a trace line, a window, an exit)
# with a generous upper bound, so a slow or busy machine only makes the
# tests slower, never failing.
# shellcheck shell=bash

X11_WAIT=${X11_WAIT:-300} # seconds: the upper bound of every wait
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
SCREEN_W=1280
SCREEN_H=800
STRIP=22 # the menu strip above the picture, in window pixels

fail() {
    echo "FAIL: $*" >&2
    [ -n "${GAME_OUT:-}" ] && [ -f "$GAME_OUT" ] && { echo "--- game stdout (tail)" >&2; tail -n 15 "$GAME_OUT" >&2; }
    [ -n "${GAME_ERR:-}" ] && [ -f "$GAME_ERR" ] && { echo "--- game stderr (tail)" >&2; tail -n 15 "$GAME_ERR" >&2; }
    exit 1
}

# The tools this tier needs: missing ones skip it (77), except on the CI
# runner, where scripts/install-deps has installed them.
need_tools() {
    local missing=()
    for t in Xvfb xdotool import xwininfo xprop "$@"; do
        command -v "$t" > /dev/null || missing+=("$t")
    done
    if [ ${#missing[@]} -ne 0 ]; then
        [ "${CI:-}" = true ] && fail "missing ${missing[*]} (scripts/install-deps installs them)"
        echo "SKIP: missing ${missing[*]}"
        exit 77
    fi
}

PIDS=()
# Every process started here ends with the test: asked first (SIGTERM), then
# killed, so a process that hangs cannot keep the test running.
cleanup() {
    local p i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[i]}" 2> /dev/null
    done
    for ((i = 0; i < 50; i++)); do
        alive || break
        sleep 0.1
    done
    for p in "${PIDS[@]}"; do
        kill -KILL "$p" 2> /dev/null
    done
    wait 2> /dev/null
}
alive() {
    local p
    for p in "${PIDS[@]}"; do
        kill -0 "$p" 2> /dev/null && [ "$(ps -o stat= -p "$p")" != Z ] && return 0
    done
    return 1
}
trap cleanup EXIT

# poll SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; false
# after SECONDS.
poll() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    while ! "$@"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.2
    done
}

# start_x [openbox]: a fresh X server at 1280 × 800, DISPLAY set to it.
start_x() {
    local wm=${1:-}
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 ${SCREEN_W}x${SCREEN_H}x24 -nolisten tcp -noreset \
        3> "$WORK/display" > "$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    poll "$X11_WAIT" test -s "$WORK/display" || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    poll "$X11_WAIT" xdpyinfo_ok || fail "no X server at $DISPLAY"
    if [ "$wm" = openbox ]; then
        openbox --sm-disable > "$WORK/openbox.log" 2>&1 &
        PIDS+=($!)
        poll "$X11_WAIT" wm_running || fail "openbox did not start: $(cat "$WORK/openbox.log")"
    fi
}
xdpyinfo_ok() { xprop -root > /dev/null 2>&1; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; }

# start_game NAME [options...]: the real game in the X server (not headless),
# its trace in $WORK/NAME.out; GAME_PID, GAME_WIN set once its window is up.
# A start whose window has not shown after X11_START_WAIT seconds (a start
# takes seconds even on a loaded machine) is described on stderr - its
# threads' stacks, for what it waits on - and tried once more.
X11_START_WAIT=${X11_START_WAIT:-150}
start_game() {
    local name=$1
    shift
    launch_game "$name" "$@"
    poll "$X11_START_WAIT" find_window && return
    describe_hang "$name" >&2
    kill -KILL "$GAME_PID" 2> /dev/null
    wait "$GAME_PID" 2> /dev/null
    echo "x11: $name: no window after ${X11_START_WAIT} s; starting the game again" >&2
    launch_game "$name" "$@"
    poll "$X11_WAIT" find_window && return
    describe_hang "$name" >&2
    fail "$name: no game window"
}
launch_game() {
    local name=$1
    shift
    GAME_OUT=$WORK/$name.out
    GAME_ERR=$WORK/$name.err
    mkdir -p "$WORK/user"
    # Job control on while it starts: a background job of a script would
    # otherwise start with SIGINT ignored, as after nohup.
    set -m
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
        ASAN_OPTIONS=detect_leaks=0 \
        "$QUOLIS" --data "$DATA" --user-dir "$WORK/user" --trace "$@" \
        > "$GAME_OUT" 2> "$GAME_ERR" &
    GAME_PID=$!
    set +m
    PIDS+=($GAME_PID)
    GAME_WIN=
}
# What a game that shows no window is doing: its state, its threads' kernel
# waits and (with gdb) their stacks, its output so far and the X server's
# windows.
describe_hang() {
    local t
    echo "--- $1: no window; pid $GAME_PID, state $(ps -o stat=,etime=,time= -p "$GAME_PID")"
    for t in /proc/"$GAME_PID"/task/*; do
        echo "thread ${t##*/} $(cat "$t/comm" 2> /dev/null) wchan=$(cat "$t/wchan" 2> /dev/null)"
    done
    if command -v gdb > /dev/null; then
        timeout 120 gdb -p "$GAME_PID" -batch -nx -ex 'thread apply all bt 25' 2>&1 |
            grep -E '^(Thread|#)' | head -n 200
    fi
    echo "--- stdout"
    tail -n 20 "$GAME_OUT"
    echo "--- stderr"
    tail -n 20 "$GAME_ERR"
    echo "--- X windows"
    xwininfo -root -children 2>&1 | head -n 20
}
find_window() {
    game_gone && fail "the game ended before its window showed"
    GAME_WIN=$(xdotool search --onlyvisible --pid "$GAME_PID" 2> /dev/null | head -n 1)
    [ -n "$GAME_WIN" ]
}

# wait_trace REGEX: until the game's output has a line matching REGEX.
wait_trace() {
    poll "$X11_WAIT" trace_has "$1" || fail "no trace line matching '$1'"
}
trace_has() {
    grep -Eq "$1" "$GAME_OUT" && return 0
    game_gone && fail "the game ended while waiting for '$1'"
    return 1
}
# The number of output lines matching REGEX.
trace_count() { grep -Ec "$1" "$GAME_OUT"; }

# The title waits for a button (its menu step).
wait_title() { wait_trace '^trace [0-9]+ step 1 -4010$'; }

# wait_exit: until the game has ended; GAME_STATUS is its exit status.
wait_exit() {
    poll "$X11_WAIT" game_gone || fail "the game did not end"
    wait "$GAME_PID"
    GAME_STATUS=$?
}
# (An ended game not yet waited for is a zombie: it still answers kill -0.)
game_gone() { ! kill -0 "$GAME_PID" 2> /dev/null || [ "$(ps -o stat= -p "$GAME_PID")" = Z ]; }

# The keyboard focus on the game window (no window manager: straight from
# the X server; with one: asked of the window manager).
focus_game() {
    if wm_running; then
        xdotool windowactivate --sync "$GAME_WIN" 2> /dev/null || xdotool windowfocus --sync "$GAME_WIN"
    else
        xdotool windowfocus --sync "$GAME_WIN"
    fi
    poll "$X11_WAIT" focused || fail "the game window does not get the focus"
}
focused() { [ "$(xdotool getwindowfocus 2> /dev/null)" = "$GAME_WIN" ]; }

# Quick taps: each key goes down and up again at once (xdotool key), well
# inside one frame of the game.
tap() { xdotool key --clearmodifiers --delay 0 "$@"; }

# Window geometry: WIN_X WIN_Y WIN_W WIN_H of the game window's client area.
geometry() {
    local info
    info=$(xwininfo -id "$GAME_WIN") || fail "xwininfo"
    WIN_X=$(awk '/Absolute upper-left X/ {print $NF}' <<< "$info")
    WIN_Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<< "$info")
    WIN_W=$(awk '/Width:/ {print $NF}' <<< "$info")
    WIN_H=$(awk '/Height:/ {print $NF}' <<< "$info")
}
size_is() { geometry; [ "$WIN_W" = "$1" ] && [ "$WIN_H" = "$2" ]; }
size_is_not() { geometry; [ "$WIN_W" != "$1" ] || [ "$WIN_H" != "$2" ]; }

# capture NAME: the whole X screen as $WORK/NAME.ppm (and .png to look at).
capture() {
    import -window root -depth 8 "ppm:$WORK/$1.ppm" 2> /dev/null || fail "import"
    if [ -n "${PREVIEW:-}" ]; then
        mkdir -p "$PREVIEW"
        import -window root "png:$PREVIEW/$1.png" 2> /dev/null
    fi
}

# picture_ok NAME: the game's picture in the window as it is now: the window
# geometry, a capture, then the picture must sit whole, 4:3 and centred under
# the strip with black bars, and look like the reference picture
# ($REFERENCE, the same screen as the game's own back buffer).
picture_ok() {
    local name=$1
    geometry
    capture "$name"
    python3 "$HERE/picture_check.py" "$WORK/$name.ppm" "$WIN_X" "$WIN_Y" "$WIN_W" "$WIN_H" \
        "$STRIP" "$REFERENCE" > "$WORK/$name.check" 2>&1
}
# The same, waited for: the window may still be changing size.
expect_picture() {
    poll "$X11_WAIT" picture_ok "$1" || fail "$1: $(cat "$WORK/$1.check")"
}
