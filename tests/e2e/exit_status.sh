# Sourced by the end-to-end scripts (after WORK and fail are set).
#
# ends_with STATUS MESSAGE COMMAND...: runs COMMAND, which must end with
# exactly STATUS and say MESSAGE (a fixed string) on stderr. The game's
# statuses: 0 a run that ended normally, 1 a run that could not start or
# failed (unreadable data, a broken recording, ...), 2 a command line it
# refused ("quolis: WHY (see --help)"). A run ended by a signal (bash gives
# 128 + its number), any other status of 128 or more, or a sanitizer report
# is a crash, never the refusal asked for.
ends_with() {
    local want=$1 message=$2 status
    shift 2
    "$@" > "$WORK/ends_with.out" 2> "$WORK/ends_with.err"
    status=$?
    if [ $status -ge 128 ] || grep -Eq 'Sanitizer|runtime error:' "$WORK/ends_with.err"; then
        cat "$WORK/ends_with.err" >&2
        fail "$* crashed (status $status$([ $status -gt 128 ] && echo ", signal $((status - 128))"))"
    fi
    [ $status -eq "$want" ] || { cat "$WORK/ends_with.err" >&2; fail "$*: status $status, not $want"; }
    grep -qF -- "$message" "$WORK/ends_with.err" ||
        { cat "$WORK/ends_with.err" >&2; fail "$*: stderr does not say '$message'"; }
}
